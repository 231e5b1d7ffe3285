/*
 * Plays one message as a short timeline and then gives the object back to its pool. ShowToast
 * resets the object, fades it in while it rises, and starts a timer when the rise ends; the timer
 * calls FadeOut, which pushes the object to the pool. Undisturbed, that is 1.2 s of rising, 1.5 s
 * of rest and 1 s of fading. The object needs a CanvasGroup on its root and a Text on its first
 * child, both looked up at run time instead of being registered as fields.
 */
#include "game/ui/ToastCtrl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/GameManager.h"
#include "game/framework/CommonManager.h"
#include "game/framework/PoolManager.h"

ENG_REGISTER_COMPONENT(ToastCtrl);

namespace {
// The backing's width: the message plus padding, never a sliver, never wider than a phone.
constexpr float kSidePadding = 64.f;
// Padding counts on both sides, 128 in all: a text 100 wide gives 228 and is raised to 320, 500
// gives 628, and 1400 gives 1528 and is cut to 1500.
constexpr float kMinWidth = 320.f;
constexpr float kMaxWidth = 1500.f;
}  // namespace

void ToastCtrl::ShowToast(const std::string& msg) {
    auto* group = GetComponent<eng::CanvasGroup>();
    eng::Transform* first = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    auto* text = first ? first->gameObject()->GetComponent<eng::Text>() : nullptr;
    if (!group || !text) {
        eng::Log::Error("UI", "UI/Toast needs a CanvasGroup on its root and a Text on its first child");
        return;
    }
    // A reused toast starts its own timeline from nothing.
    eng::Tweens::KillAll(gameObject());
    // The fades are started on the group and the move on the transform, so clearing the object
    // alone could leave an old fade working against the new one.
    eng::Tweens::KillAll(group);

    group->alpha = 0.f;
    const float h = ScreenHeightInLayoutUnits();
    // Start and end are fractions of half the height: at 1920 the toast rises from 576 to 720.
    transform()->SetLocalPosition(glm::vec3(0.f, h * 0.5f * 0.6f, 0.f));
    text->SetText(msg);
    // Has to follow SetText, because the width is measured from the new message.
    FitBacking();

    eng::DoFade(group, 1.f, 0.3f).SetUpdate(true);
    // The rise outlasts the 0.3 s fade, so the rest period is counted from its end. Every tween in
    // this class sets SetUpdate(true); a new one needs it too, to keep the same clock.
    eng::DoLocalMove(transform(), glm::vec3(0.f, h * 0.5f * 0.75f, 0.f), 1.2f).SetUpdate(true).OnComplete([this] {
        CommonManager::GetInstance().StartTimer(1.5f, eng::Listener<>::Of(this, &ToastCtrl::FadeOut));
    });
}

void ToastCtrl::FadeOut() {
    auto* group = GetComponent<eng::CanvasGroup>();
    if (!group) return;
    eng::Ref<eng::GameObject> self = gameObject();
    eng::DoFade(group, 0.f, 1.f).SetUpdate(true).OnComplete([self] {
        // The object's name is the pool key, so renaming a live toast would return it under a
        // different key. The Ref is tested because the object may be gone when the fade ends.
        if (self) PoolManager::GetInstance().PushObj(self->name, self.Get());
    });
}

// Changes only the width and keeps the height. It takes the first child without checking the
// count, so it relies on ShowToast having confirmed that child.
void ToastCtrl::FitBacking() {
    auto* rect = transform()->asRect();
    eng::Transform* first = transform()->GetChild(0);
    auto* text = first->gameObject()->GetComponent<eng::Text>();
    if (!rect || !text) return;
    const float width = std::clamp(text->preferredWidth() + kSidePadding * 2.f, kMinWidth, kMaxWidth);
    rect->SetSizeDelta(glm::vec2(width, rect->sizeDelta().y));
}

float ToastCtrl::ScreenHeightInLayoutUnits() const {
    // The toast hangs under the canvas, whose rectangle is the screen measured in layout
    // units; the boot's pixel height only serves when there is no such parent.
    if (eng::Transform* parent = transform()->parent()) {
        // A parent rectangle with no height yet is passed over as well; using it would put both
        // ends of the rise at 0.
        if (eng::RectTransform* rect = parent->asRect(); rect && rect->rect().height > 0.f) return rect->rect().height;
    }
    return GameManager::GetInstance()->canvasSize.y;
}
