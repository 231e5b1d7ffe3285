#include "game/ui/SaveFailureNotice.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/prefs/Prefs.h"
#include "game/core/LangManager.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(SaveFailureNotice);

void SaveFailureNotice::Update() {
    // Before the scene has a canvas (the first frames) the failure waits: a toast needs one.
    if (!UIManager::HasInstance() || !UIManager::GetInstance().canvas) return;
    if (!eng::Prefs::TakeNewWriteFailure()) return;
    eng::Log::Warning("UI", "the saved game could not be written; the player is told");
    UIManager::GetInstance().ShowToast(Tr("toast.saveFailed"));
}
