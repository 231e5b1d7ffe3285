#pragma once
// Tells the player when the saved game cannot be written (a full disk, a folder gone): a toast
// ("toast.saveFailed") once per streak of failed writes, on the first frame that can show one.
// The game goes on; the store keeps the changes in memory and tries again on the next save, and a write that
// works ends the streak, so a later failure is told again.
//   SaveFailureNotice::GetInstance();   // from the boot hook: lives on its own object for good

#include "engine/core/Component.h"
#include "game/framework/SingletonAutoMono.h"

class SaveFailureNotice : public SingletonAutoMono<SaveFailureNotice> {
public:
    static constexpr const char* kObjectName = "SaveFailureNotice";

    void Update() override;
};
