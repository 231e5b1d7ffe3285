/*
 * Routes the controller once per frame to one of two uses. Update finds the topmost open view:
 * when the HUD is the only one open, DriveHud feeds the camera and the action buttons, otherwise
 * WorkScreen moves a focus ring over that view. The two share the left stick, so SetCreatureDriven
 * switches the on-screen joystick's gamepad input on for the first and off for the second. The
 * ring exists only for a worked screen and is destroyed when the HUD is alone or no controller is
 * left.
 */
#include "game/ui/PadCtrl.h"

#include <algorithm>
#include <cmath>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/VirtualJoystick.h"
#include "game/core/GameManager.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/player/CameraControls.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/BaseView.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(PadCtrl);

namespace {

// The first active button of that name on the screen.
eng::Button* ButtonOn(BaseView* view, const char* name) {
    for (eng::Button* button : view->gameObject()->GetComponentsInChildren<eng::Button>()) {
        // A hidden or disabled button is passed over and the search goes on, so a later active one
        // of the same name can still be found.
        if (button->gameObject()->name == name && button->isActiveAndEnabled()) return button;
    }
    return nullptr;
}

}  // namespace

std::string PadCtrl::MappingText() {
    std::string text = Tr("pad.title") + "\n" + Tr("pad.leftStick") + "\n" + Tr("pad.rightStick") + "\n";
    for (const HudButton& b : kHudButtons) {
        // The null padName must be tested before a std::string is built from it; that row takes a
        // translated name instead, while the others print theirs as is, such as "A" followed by
        // the attack caption.
        text += (b.padName ? std::string(b.padName) : Tr("pad.dpadUp")) + " " + Tr(b.captionKey) + "\n";
    }
    text += Tr("pad.onScreens") + "\n" + Tr("pad.dpad") + "\n" + Tr("pad.confirmBack");
    return text;
}

BaseView* PadCtrl::TopView() {
    BaseView* top = nullptr;
    int topIndex = -1;
    for (const auto& [name, ref] : UIManager::GetInstance().viewDic) {
        BaseView* view = ref.Get();
        // The dictionary can hold entries that must not take input: an empty reference, a hidden
        // view, or one already scheduled for destruction.
        if (!view || !view->gameObject()->activeInHierarchy() || view->isDestroyScheduled()) continue;
        const int index = view->transform()->GetSiblingIndex();
        // A later sibling is drawn over an earlier one, so the highest index wins; starting from
        // -1 lets a view at index 0 count.
        if (index > topIndex) {
            topIndex = index;
            top = view;
        }
    }
    return top;
}

void PadCtrl::Update() {
    if (eng::Gamepad::count() == 0) {
        if (ring) eng::Destroy(ring->gameObject());
        return;
    }
    UIManager& ui = UIManager::GetInstance();
    BaseView* top = TopView();
    if (top && ui.IsOnlyViewOpen(PathData::View_GameView)) {
        if (ring) eng::Destroy(ring->gameObject());
        DriveHud(top);
        return;
    }
    // This also runs when no view is open at all, so the creature stops taking the stick even
    // though there is no screen to work.
    SetCreatureDriven(false);
    if (top) WorkScreen(top);
}

void PadCtrl::SetCreatureDriven(bool isDriven) {
    GameManager* game = GameManager::HasInstance() ? GameManager::GetInstance() : nullptr;
    PlayerCtrl* player = game ? game->playerCtrl.Get() : nullptr;
    // The flag sits on the player's joystick; without a game manager, a player or a joystick there
    // is nothing to switch and the call does nothing.
    if (eng::VirtualJoystick* stick = player ? player->joystick.Get() : nullptr) stick->isGamepadEnabled = isDriven;
}

void PadCtrl::DriveHud(BaseView* hud) {
    // Blocked touches (a level-up, the evolution) stop the controller as they stop the fingers.
    const bool isInputOn = eng::EventSystem::current() != nullptr;
    // Must come before the early return, so that blocked input also switches the walking off.
    SetCreatureDriven(isInputOn);
    if (!isInputOn) return;
    GameManager* game = GameManager::HasInstance() ? GameManager::GetInstance() : nullptr;
    CameraControls* camera = game ? game->cameraCtrl.Get() : nullptr;
    // Not while the rampage's follow camera has the view, as with a finger's drag.
    if (camera && camera->enabled()) camera->TurnByStick(eng::Gamepad::RightStick(), eng::Time::deltaTime());
    for (const HudButton& b : kHudButtons) {
        if (!eng::Gamepad::GetButtonDown(b.pad)) continue;
        if (eng::Button* button = ButtonOn(hud, b.buttonName)) eng::FocusRing::PressControl(button);
    }
}

void PadCtrl::WorkScreen(BaseView* screen) {
    // A ring belongs to the screen it is a child of. When another view comes on top the parent no
    // longer matches, so the old ring is destroyed and a new one made there.
    if (!ring || ring->transform()->parent() != screen->transform()) {
        if (ring) eng::Destroy(ring->gameObject());
        ring = eng::FocusRing::Create(screen->gameObject());
    }
    using eng::Gamepad;
    using eng::PadButton;
    if (Gamepad::GetButtonDown(PadButton::DpadUp)) ring->Move({0.f, 1.f});
    if (Gamepad::GetButtonDown(PadButton::DpadDown)) ring->Move({0.f, -1.f});
    if (Gamepad::GetButtonDown(PadButton::DpadLeft)) ring->Move({-1.f, 0.f});
    if (Gamepad::GetButtonDown(PadButton::DpadRight)) ring->Move({1.f, 0.f});
    const glm::vec2 stick = Gamepad::LeftStick();
    const float push = std::max(std::abs(stick.x), std::abs(stick.y));
    // One push gives one step. At 0.7 the ring moves and the latch closes; at 0.4 it stays closed,
    // and only below 0.3 does it open for the next push. The gap between 0.6 and 0.3 keeps a stick
    // trembling near the threshold from stepping repeatedly.
    if (push >= kStickStep && !isStickStepped) {
        // Along the axis pushed furthest, like a D-pad.
        ring->Move(std::abs(stick.x) >= std::abs(stick.y) ? glm::vec2(stick.x > 0.f ? 1.f : -1.f, 0.f)
                                                           : glm::vec2(0.f, stick.y > 0.f ? 1.f : -1.f));
        isStickStepped = true;
    } else if (push < kStickStep * 0.5f) {
        isStickStepped = false;
    }
    if (Gamepad::GetButtonDown(PadButton::A)) {
        ring->Press();
    } else if (Gamepad::GetButtonDown(PadButton::B)) {
        // The order of kBackButtons is the priority: closeBtn is tried before noBtn, and the first
        // press that succeeds ends the loop.
        for (const char* name : kBackButtons) {
            if (eng::FocusRing::PressControl(ButtonOn(screen, name))) break;
        }
    }
}

eng::FocusRing* PadCtrl::focusRing() { return ring.Get(); }
