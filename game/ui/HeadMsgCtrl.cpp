#include "game/ui/HeadMsgCtrl.h"

#include <cmath>

#include "engine/assets/Sprite.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/PoolManager.h"
#include "game/framework/ResManager.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(HeadMsgCtrl)
    .Field("sliderValue", &HeadMsgCtrl::sliderValue)
    .Field("slowValue", &HeadMsgCtrl::slowValue)
    .Field("valueText", &HeadMsgCtrl::valueText)
    .Field("lvText", &HeadMsgCtrl::lvText)
    .Field("prop_1", &HeadMsgCtrl::prop_1)
    .Field("hardImg", &HeadMsgCtrl::hardImg);

void HeadMsgCtrl::FixedUpdate() {
    if (target && gameObject()->activeInHierarchy()) UpdatePos();
}

void HeadMsgCtrl::ShowHeadMsg(eng::GameObject* _target, const std::string& prop_1_icon, int prop_1_value,
                              const std::string& lvMsg) {
    if (target) return;
    if (lvText) {
        lvText->gameObject()->SetActive(!lvMsg.empty());
        lvText->SetText(lvMsg);
    }
    if (hardImg) hardImg->SetActive(lvMsg.empty());

    UIManager& ui = UIManager::GetInstance();
    if (ui.canvas) transform()->SetParent(ui.canvas.Get(), false);

    target = _target;
    // Placed before it is activated below, so it doesn't first appear where its last use left it.
    UpdatePos();

    if (prop_1 && prop_1->transform()->childCount() > 0) {
        eng::Transform* amount = prop_1->transform()->GetChild(0);
        if (auto* text = amount->gameObject()->GetComponent<eng::Text>()) text->SetText(std::to_string(prop_1_value));
        if (amount->childCount() > 0) {
            if (auto* icon = amount->GetChild(0)->gameObject()->GetComponent<eng::Image>()) {
                icon->SetSprite(ResManager::GetInstance().Load<eng::Sprite>(prop_1_icon));
            }
        }
    }
    gameObject()->SetActive(true);
}

void HeadMsgCtrl::UpdatePos() {
    if (!target) return;
    const glm::vec3 p = UIManager::GetInstance().WorldToScreen(target->transform()->position());
    // A point behind the camera projects onto the screen mirrored; it is off the screen too.
    const bool isOffScreen = p.z < 0.f || p.x < 0.f || p.x > static_cast<float>(eng::Screen::width()) || p.y < 0.f ||
                             p.y > static_cast<float>(eng::Screen::height());
    // Once inactive, the bar is no longer moved by FixedUpdate, so coming back into sight isn't
    // enough: UpdateHeadMsg has to activate it again.
    if (isOffScreen) gameObject()->SetActive(false);
    transform()->SetPosition(glm::vec3(p.x, p.y, 0.f));
}

// The percentage is rounded down, so a fraction of 0.005 reads "0%" although the bar isn't
// released; that takes a value of 0 or less.
void HeadMsgCtrl::UpdateHeadMsg(float value) {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    if (sliderValue) sliderValue->SetFillAmount(value);
    // The nudge keeps a float like 0.29f (28.99999...) from reading one percent low.
    if (valueText) valueText->SetText(std::to_string(static_cast<int>(std::floor(value * 100.f + 1e-3f))) + "%");
    if (!slowValue) return;
    eng::Ref<HeadMsgCtrl> self = this;
    eng::DoFillAmount(slowValue.Get(), value, 0.5f).OnComplete([self, value] {
        if (self && value <= 0.f) self->HideHeadMsg();
    });
}

void HeadMsgCtrl::HideHeadMsg() {
    // Freed already (the trailing bar reached 0 and then its enemy went): it is in the pool.
    if (target.id().IsNull()) return;
    target.Reset();
    // A bar hidden off the screen is inactive, and the pool leaves inactive objects alone:
    // without this it would stay on the canvas, bound to nobody, for the rest of the game.
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    PoolManager::GetInstance().PushObj(gameObject()->name, gameObject());
}
