#pragma once
// The loading screen of the first scene. It keeps the game's canvas for every later scene (the
// UI manager is made while it is up), loads "GameScene" in the background 0.1 s after it is
// created, fills its bar from "Event_LoadScene", and once the game scene is up opens the start
// screen and steps aside. The switch itself is held for at least a second of real time by the
// scene loader, so the screen is always seen. A game scene that cannot be read stops the game
// with the failure screen, as a broken configuration does: there is nothing to play.
//   fill = progress; valueText = ⌊progress × 100⌋ + "%"      (0.456 → "45%")

#include <string>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class LoadView : public BaseView {
public:
    eng::Ref<eng::Image> slider;    // the bar's fill
    eng::Ref<eng::Text> valueText;  // the percentage

    static constexpr float kLoadDelay = 0.1f;  // real seconds from creation to the load

    void Awake() override;
    void OnDestroy() override;

    void UpdateLoadState(float value);

private:
    void StartLoad();
    // The scene loader has released the switch.
    void LoadOver();
    void LoadFailed(const std::string& reason);
    eng::Routine ShowStartViewOnceSwitched();

    std::string homeScene;  // the scene this screen was made in
};
