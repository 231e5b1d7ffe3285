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
        const char* padName;      // as the settings screen shows it
        const char* buttonName;   // the HUD button's object
        const char* caption;
    };
    static constexpr HudButton kHudButtons[] = {
        {eng::PadButton::A, "A", "atkBtn", "攻击"},
        {eng::PadButton::B, "B", "speedBtn", "奔跑"},
        {eng::PadButton::X, "X", "eatBtn", "吞噬"},
        {eng::PadButton::Y, "Y", "handBtn", "抓取"},
        {eng::PadButton::RightShoulder, "RB", "upBtn", "进化"},
        {eng::PadButton::LeftShoulder, "LB", "rampageBtn", "暴走"},
        {eng::PadButton::DpadUp, "十字键上", "shopBtn", "商店"},
        {eng::PadButton::Back, "Back", "Map", "地图"},
        {eng::PadButton::Start, "Start", "setBtn", "设置"},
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
