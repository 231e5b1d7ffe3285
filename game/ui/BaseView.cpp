/*
 * Common base of the UI views: Awake connects the active buttons and toggles below the view to
 * OnClick and OnValueChanged, which derived views override and whose base versions play the click
 * sound. NormalShowAction and NormalHideAction animate the dialog, holding all input until their
 * tween completes. Hiding ends by destroying the view's object, so nothing may count on the view
 * after that.
 */
#include "game/ui/BaseView.h"

#include "engine/core/Log.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "game/core/GameManager.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"
#include "game/framework/SoundManager.h"
#include "game/ui/UIManager.h"

void BaseView::Awake() {
    FindChildrenControl<eng::Button>();
    FindChildrenControl<eng::Toggle>();
    EventManager::GetInstance().AddEventListener(LangManager::kLanguageChangedEvent,
                                                 eng::Listener<>::Of(this, &BaseView::LanguageChanged));
}

void BaseView::OnDestroy() {
    if (!EventManager::HasInstance()) return;
    // The listener is built from the same object and method as in Awake, so that it can be matched
    // for removal.
    EventManager::GetInstance().RemoveEventListener(LangManager::kLanguageChangedEvent,
                                                    eng::Listener<>::Of(this, &BaseView::LanguageChanged));
}

template <typename T>
void BaseView::FindChildrenControl() {
    // Inactive controls stay unwired: a view enables what it needs before it is shown.
    for (T* control : gameObject()->GetComponentsInChildren<T>(false)) {
        // Each name keeps a list, because several controls may share one.
        controlDic[control->gameObject()->name].push_back(eng::Ref<eng::Component>(control));
        Wire(control);
    }
}

// The template's body is visible only in this source file, so each control type needs its
// instantiation here, and a Wire overload too.
template void BaseView::FindChildrenControl<eng::Button>();
template void BaseView::FindChildrenControl<eng::Toggle>();

void BaseView::Wire(eng::Button* button) {
    eng::Ref<eng::GameObject> target = button->gameObject();
    button->onClick.Add(eng::Listener<>::Of(this, [this, target] {
        if (target) OnClick(target.Get());
    }));
}

void BaseView::Wire(eng::Toggle* toggle) {
    // Copied at wiring time, so renaming the toggle later does not change the name its handler
    // receives.
    const std::string name = toggle->gameObject()->name;
    toggle->onValueChanged.Add(eng::Listener<bool>::Of(this, [this, name](bool value) { OnValueChanged(name, value); }));
}

void BaseView::OnHide() { GameManager::GetInstance()->RecoverState(); }

void BaseView::OnClick(eng::GameObject*) { SoundManager::GetInstance().PlaySound(PathData::Sound_Click, 0.7f, false, nullptr); }

void BaseView::OnValueChanged(const std::string&, bool) {
    SoundManager::GetInstance().PlaySound(PathData::Sound_Click, 0.7f, false, nullptr);
}

void BaseView::NormalShowAction(eng::Image* bg, eng::GameObject* view) {
    // Must return before input is held, as no tween would then run to release it.
    if (!bg || !view) {
        eng::Log::Error("UI", gameObject()->name + ": NormalShowAction needs its background image and dialog object");
        return;
    }
    eng::Tweens::KillAll(bg);
    eng::Tweens::KillAll(view);
    bg->SetAlpha(0.f);
    eng::DoFade(bg, 0.3f, 0.8f).SetUpdate(true);
    // A hide killed halfway leaves the dialog shrunk, so the shake starts from full size.
    view->transform()->SetLocalScale(glm::vec3(1.f));
    UIManager::GetInstance().IsKeepAllInput(true);
    eng::DoShakeScale(view->transform(), 1.f, 0.3f, 5, 90.f, true).SetUpdate(true).OnComplete([] {
        UIManager::GetInstance().IsKeepAllInput(false);
    });
}

void BaseView::NormalHideAction(eng::Image* bg, eng::GameObject* view) {
    if (!bg || !view) {
        eng::Log::Error("UI", gameObject()->name + ": NormalHideAction needs its background image and dialog object");
        return;
    }
    eng::Tweens::KillAll(bg);
    eng::Tweens::KillAll(view);
    UIManager::GetInstance().IsKeepAllInput(true);
    // Shorter than the 0.25 s scaling, whose completion destroys the view, so the fade can finish.
    eng::DoFade(bg, 0.f, 0.2f).SetUpdate(true);
    eng::Ref<eng::GameObject> root = gameObject();
    eng::DoScale(view->transform(), glm::vec3(0.f), 0.25f).SetUpdate(true).OnComplete([root] {
        UIManager::GetInstance().IsKeepAllInput(false);
        if (root) eng::Destroy(root.Get());
    });
}
