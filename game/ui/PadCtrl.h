#pragma once
// A game controller in the game. On the HUD alone the left stick walks the creature (through
// the on-screen stick), the right stick turns the orbit camera and the buttons press the HUD's
// action buttons; over any other screen the creature is left alone and the screen is worked
// with the D-pad or the left stick (a focus ring moves between its buttons), A (presses the
// focused one) and B
// (the screen's close or back button). Presses go through the event system like a finger's
// tap, so a blocked or covered button is not pressed. On the UI canvas, made by UIManager.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/input/Gamepad.h"

namespace eng {
class FocusRing;
}
class BaseView;

class PadCtrl : public eng::Component {
public:
    // A controller button and the HUD button it presses.
    struct HudButton {
        eng::PadButton pad;
        const char* padName;      // as the settings screen shows it; nullptr: the caption "pad.dpadUp"
        const char* buttonName;   // the HUD button's object
        const char* captionKey;   // the HUD button's caption
    };
    static constexpr HudButton kHudButtons[] = {
        {eng::PadButton::A, "A", "atkBtn", "gameView.atkBtn"},
        {eng::PadButton::B, "B", "speedBtn", "gameView.speedBtn"},
        {eng::PadButton::X, "X", "eatBtn", "gameView.eatBtn"},
        {eng::PadButton::Y, "Y", "handBtn", "gameView.handBtn"},
        {eng::PadButton::RightShoulder, "RB", "upBtn", "gameView.upBtn"},
        {eng::PadButton::LeftShoulder, "LB", "rampageBtn", "gameView.rampageBtn"},
        {eng::PadButton::DpadUp, nullptr, "shopBtn", "gameView.shopBtn"},
        {eng::PadButton::Back, "Back", "Map", "gameView.mapTitle"},
        {eng::PadButton::Start, "Start", "setBtn", "gameView.setBtn"},
    };
    // What B presses on a screen, the first one it has.
    static constexpr const char* kBackButtons[] = {"closeBtn", "noBtn"};

    void Update() override;

    // The mapping as the settings screen shows it, one line a button.
    static std::string MappingText();
    // The open view drawn on top (the last child of the canvas among the open views), or nullptr.
    static BaseView* TopView();
    // The focus ring of the screen now worked with the D-pad, or nullptr.
    eng::FocusRing* focusRing();

private:
    void DriveHud(BaseView* hud);
    void WorkScreen(BaseView* screen);
    void SetCreatureDriven(bool isDriven);

    // The left stick works the ring too: a push past this (0..1) moves it once, and it moves
    // again only after the stick has come back inside.
    static constexpr float kStickStep = 0.6f;

    eng::Ref<eng::FocusRing> ring;
    bool isStickStepped = false;
};
