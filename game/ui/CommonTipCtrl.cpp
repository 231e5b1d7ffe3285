/*
 * Shows a short message with an optional icon and hands its object back to the pool afterwards.
 * ShowTips pops up, rises and fades in a chain of tween callbacks, while ScaleActionTips grows in
 * and leaves on a timer. Both call SetContent before starting their own tweens, because it kills
 * every tween on the object.
 */
#include "game/ui/CommonTipCtrl.h"

#include <memory>

#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/framework/CommonManager.h"
#include "game/framework/PoolManager.h"
#include "game/framework/ResManager.h"

ENG_REGISTER_COMPONENT(CommonTipCtrl)
    .Field("msg", &CommonTipCtrl::msg)
    .Field("icon", &CommonTipCtrl::icon)
    .Field("cg", &CommonTipCtrl::cg);

namespace {
constexpr float kIconGap = 8.f;   // layout units between the icon and the message
}  // namespace

// Children named "msg" and "icon" replace the registered references; where a child is missing, the
// registered one stays.
void CommonTipCtrl::Awake() {
    if (eng::Transform* child = transform()->Find("msg")) msg = child->gameObject()->GetComponent<eng::Text>();
    if (eng::Transform* child = transform()->Find("icon")) icon = child->gameObject()->GetComponent<eng::Image>();
    cg = GetComponent<eng::CanvasGroup>();
}

void CommonTipCtrl::OnEnable() {
    // ShowTips ends at alpha 0 and does not set alpha at its start, so a reused tip depends on
    // this reset to be seen.
    if (cg) cg->alpha = 1.f;
    transform()->SetLocalScale(glm::vec3(1.f));
}

void CommonTipCtrl::ShowTips(const std::string& text, glm::vec2 pos, glm::vec4 color, const std::string& iconPath,
                             bool isAuto) {
    if (!cg) return;
    SetContent(text, color, iconPath, isAuto);
    // Placed before risenY is read, so the rise starts from the new spot: a local y of 20 ends at
    // 80.
    transform()->SetPosition(glm::vec3(pos.x, pos.y, 0.f));
    transform()->SetLocalScale(glm::vec3(0.4f));

    // Growth and rise share the first 0.5 s and the fade takes another 0.5 s, so the tip is back
    // in the pool after about one second.
    eng::DoScale(transform(), glm::vec3(1.1f), 0.5f).SetEase(eng::Ease::InOutBack).SetUpdate(true);
    // Local units: under a head bar the tip rises with the bar, wherever the enemy walks.
    const float risenY = transform()->localPosition().y + 60.f;
    eng::Ref<eng::CanvasGroup> group = cg;
    eng::DoLocalMoveY(transform(), risenY, 0.5f).SetUpdate(true).OnComplete([this, group] {
        if (!group) return;
        eng::DoFade(group.Get(), 0.f, 0.5f).SetUpdate(true).OnComplete([this] { BackToPool(); });
    });
}

void CommonTipCtrl::ScaleActionTips(const std::string& text, glm::vec2 pos, glm::vec4 color,
                                    const std::string& iconPath, bool isAuto) {
    if (!cg) return;
    cg->alpha = 0.f;
    transform()->SetLocalScale(glm::vec3(0.1f));
    SetContent(text, color, iconPath, isAuto);
    transform()->SetPosition(glm::vec3(pos.x, pos.y, 0.f));

    // Fading in takes 0.5 s and growing 1 s, so the tip stands at full size for half a second
    // before the timer removes it without a fade.
    eng::DoFade(cg.Get(), 1.f, 0.5f).SetUpdate(true);
    eng::DoScale(transform(), glm::vec3(1.f), 1.f).SetUpdate(true);
    CommonManager::GetInstance().StartTimer(1.5f, eng::Listener<>::Of(this, &CommonTipCtrl::BackToPool));
}

void CommonTipCtrl::SetContent(const std::string& text, glm::vec4 color, const std::string& iconPath, bool isAuto) {
    // A tip from the pool may still carry the tweens of its last showing.
    eng::Tweens::KillAll(gameObject());
    if (msg) {
        // The typing tween belongs to the label, not to the tip's object. Left running, it would
        // write the old message over the new one.
        eng::Tweens::KillAll(msg.Get());
        if (isAuto) {
            msg->SetText("");
            eng::DoText(msg.Get(), text, 0.2f).SetUpdate(true);
        } else {
            msg->SetText(text);
        }
        msg->color = color;
    }
    if (!icon) return;
    std::shared_ptr<eng::Sprite> picture =
        iconPath.empty() ? nullptr : ResManager::GetInstance().Load<eng::Sprite>(iconPath);
    // A picture that is not there shows nothing rather than a blank square (the loader logged it).
    icon->gameObject()->SetActive(picture != nullptr);
    if (!picture) return;
    icon->SetSprite(std::move(picture));
    PlaceIcon(text);
}

void CommonTipCtrl::PlaceIcon(const std::string& text) {
    eng::RectTransform* iconRect = icon->transform()->asRect();
    if (!msg || !iconRect) return;
    // The message is centred on the tip; measure the whole text, also while it is being typed.
    eng::Text& label = *msg;
    // A typed message is still empty at this point, so the full text is put in only for measuring
    // and then taken out again.
    const std::string shown = label.text;
    label.text = text;
    const float halfText = label.preferredWidth() * 0.5f;
    label.text = shown;
    const float halfIcon = iconRect->rect().width * 0.5f;
    const glm::vec2 at = iconRect->anchoredPosition();
    // A text 100 wide and an icon 40 wide give x = -(50 + 8 + 20) = -78, which leaves the gap
    // between their edges; y is kept.
    iconRect->SetAnchoredPosition(glm::vec2(-(halfText + kIconGap + halfIcon), at.y));
}

// The object's name is the pool key, so a tip must not be renamed while it is showing.
void CommonTipCtrl::BackToPool() { PoolManager::GetInstance().PushObj(gameObject()->name, gameObject()); }
