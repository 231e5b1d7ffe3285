// The feedback widgets of UIManager: toasts, the hurt flash, floating tips, the shared progress
// bar, the result screen's entry and the flying reward icons. Pooled widgets are always taken
// asynchronously and set up when they arrive; everything they animate runs on real time, so
// they play on while the game is paused (the progress bar's fill excepted: it is game time).

#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiAnimation.h"
#include "game/core/GameManager.h"
#include "game/core/PathData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/MonoManager.h"
#include "game/framework/PoolManager.h"
#include "game/framework/ResManager.h"
#include "game/framework/SoundManager.h"
#include "game/ui/BuffView.h"
#include "game/ui/CommonProgressCtrl.h"
#include "game/ui/CommonTipCtrl.h"
#include "game/ui/ResultView.h"
#include "game/ui/ToastCtrl.h"
#include "game/ui/UIManager.h"

namespace {

constexpr const char* kHitImgName = "HitImg";
constexpr const char* kHitClip = "HitEffect";
constexpr float kIconScatter = 100.f;   // layout units around the start, on each axis

// Screen pixels per layout unit on the canvas (1 without one).
float CanvasScale(const UIManager& ui) {
    if (!ui.canvas) return 1.f;
    const float scale = ui.canvas->lossyScale().x;
    return scale > 0.f ? scale : 1.f;
}

// Hangs a widget that has just arrived under the canvas, drawn over what is there already.
void UnderCanvas(const UIManager& ui, eng::GameObject* go) {
    if (ui.canvas) go->transform()->SetParent(ui.canvas.Get(), false);
}

// The shared bar, made on first use under the canvas.
CommonProgressCtrl* ProgressBar(UIManager& ui, bool isPlaced) {
    if (ui.progress) return ui.progress.Get();
    eng::GameObject* go = ResManager::GetInstance().Load<eng::GameObject>(PathData::Pre_CommonProgress);
    if (!go) return nullptr;  // the loader has said why
    auto* bar = go->GetComponent<CommonProgressCtrl>();
    if (!bar) {
        eng::Log::Error("UI", "UI/CommonProgress has no CommonProgressCtrl on its root; add one with its three fields");
        eng::Destroy(go);
        return nullptr;
    }
    ui.progress = bar;
    UnderCanvas(ui, go);
    if (isPlaced) go->transform()->SetLocalPosition(glm::vec3(0.f, 200.f, 0.f));
    return bar;
}

// One flying icon, from the start through its scatter point to the target, then back to the pool.
void FlyIcon(eng::GameObject* go, glm::vec2 pos, glm::vec2 targetPos, const std::shared_ptr<eng::Sprite>& picture) {
    UIManager& ui = UIManager::GetInstance();
    eng::Tweens::KillAll(go);
    UnderCanvas(ui, go);
    eng::Transform* t = go->transform();
    if (auto* image = go->GetComponent<eng::Image>(); image && picture) {
        image->SetSprite(picture);
        image->SetNativeSize();
    }
    t->SetPosition(glm::vec3(pos.x, pos.y, 0.f));
    t->SetLocalScale(glm::vec3(0.f));

    // Whole layout units, so the shower looks the same on every screen; positions are pixels.
    CommonManager& common = CommonManager::GetInstance();
    const float scale = CanvasScale(ui);
    const float dx = static_cast<float>(common.GetRandomNum(-kIconScatter, kIconScatter)) * scale;
    const float dy = static_cast<float>(common.GetRandomNum(-kIconScatter, kIconScatter)) * scale;
    const glm::vec3 scatter(pos.x + dx, pos.y + dy, 0.f);

    eng::DoScale(t, glm::vec3(1.f), 0.3f).SetUpdate(true);
    eng::Ref<eng::GameObject> icon = go;
    eng::DoMove(t, scatter, 0.3f).SetUpdate(true).OnComplete([icon, targetPos] {
        if (!icon) return;
        eng::DoScale(icon->transform(), glm::vec3(0.3f), 0.8f).SetUpdate(true);
        eng::DoMove(icon->transform(), glm::vec3(targetPos.x, targetPos.y, 0.f), 0.8f).SetUpdate(true).OnComplete([icon] {
            if (icon) PoolManager::GetInstance().PushObj(icon->name, icon.Get());
        });
    });
}

// One icon asked for per frame: a shower of thirty takes half a second to leave.
eng::Routine MoveProps(glm::vec2 pos, glm::vec2 targetPos, std::string imgPath, int nums) {
    if (nums <= 0) co_return;
    const std::shared_ptr<eng::Sprite> picture = ResManager::GetInstance().Load<eng::Sprite>(imgPath);
    for (int i = 0; i < nums; ++i) {
        PoolManager::GetInstance().GetObj(
            PathData::Pre_PropImg,
            [pos, targetPos, picture](eng::GameObject* go) { FlyIcon(go, pos, targetPos, picture); }, true);
        co_await eng::EndOfFrame();
    }
}

}  // namespace

void UIManager::ShowToast(const std::string& msg) {
    PoolManager::GetInstance().GetObj(
        PathData::Pre_Toast,
        [msg](eng::GameObject* go) {
            UnderCanvas(UIManager::GetInstance(), go);
            if (auto* toast = go->GetComponent<ToastCtrl>()) toast->ShowToast(msg);
            else eng::Log::Error("UI", "UI/Toast has no ToastCtrl on its root");
        },
        true);
}

void UIManager::ShowHurtEffect() {
    eng::UiAnimation* animation = nullptr;
    // The scene's own flash first, then the one made here before.
    if (canvas) {
        if (eng::Transform* child = canvas->Find(kHitImgName)) animation = child->gameObject()->GetComponent<eng::UiAnimation>();
    }
    if (!animation && hitEffect) animation = hitEffect->GetComponent<eng::UiAnimation>();
    if (!animation && !hitEffect) {
        eng::GameObject* go = ResManager::GetInstance().Load<eng::GameObject>(PathData::Pre_HitImg);
        if (!go) return;  // the loader has said why
        go->name = kHitImgName;
        // Under the canvas, so it draws; first, so it reddens the world and not the buttons.
        if (canvas) {
            go->transform()->SetParent(canvas.Get(), false);
            go->transform()->SetAsFirstSibling();
        }
        hitEffect = go;
        animation = go->GetComponent<eng::UiAnimation>();
    }
    if (!animation) {
        eng::Log::Error("UI", "ShowHurtEffect: HitImg has no UiAnimation; give it one with the clip \"HitEffect\"");
        return;
    }
    animation->Play(kHitClip);
}

void UIManager::ShowCommonTips(const std::string& msg, glm::vec3 pos, glm::vec4 color, const std::string& icon,
                               eng::GameObject* parent) {
    const glm::vec3 screen = WorldToScreen(pos);
    ShowCommonTips(msg, glm::vec2(screen.x, screen.y), color, icon, parent);
}

void UIManager::ShowCommonTips(const std::string& msg, glm::vec2 pos, glm::vec4 color, const std::string& icon,
                               eng::GameObject* parent) {
    const bool hasParent = parent != nullptr;
    eng::Ref<eng::GameObject> parentRef = parent;
    PoolManager::GetInstance().GetObj(
        PathData::Pre_Tip,
        [msg, pos, color, icon, hasParent, parentRef](eng::GameObject* go) {
            UIManager& ui = UIManager::GetInstance();
            // A parent gone before the tip arrived leaves it on the canvas.
            if (hasParent && parentRef) go->transform()->SetParent(parentRef->transform(), false);
            else UnderCanvas(ui, go);
            if (auto* tip = go->GetComponent<CommonTipCtrl>()) tip->ShowTips(msg, pos, color, icon, false);
            else eng::Log::Error("UI", "UI/Tip has no CommonTipCtrl on its root");
        },
        true);
}

void UIManager::ShowScaleTips(const std::string& msg, glm::vec3 pos, glm::vec4 color, const std::string& icon) {
    const glm::vec3 screen = WorldToScreen(pos);
    ShowScaleTips(msg, glm::vec2(screen.x, screen.y), color, icon);
}

void UIManager::ShowScaleTips(const std::string& msg, glm::vec2 pos, glm::vec4 color, const std::string& icon) {
    PoolManager::GetInstance().GetObj(
        PathData::Pre_Tip,
        [msg, pos, color, icon](eng::GameObject* go) {
            UnderCanvas(UIManager::GetInstance(), go);
            if (auto* tip = go->GetComponent<CommonTipCtrl>()) tip->ScaleActionTips(msg, pos, color, icon, false);
            else eng::Log::Error("UI", "UI/Tip has no CommonTipCtrl on its root");
        },
        true);
}

void UIManager::ShowProgress(float value, const std::string& msg) {
    if (CommonProgressCtrl* bar = ProgressBar(*this, false)) bar->ShowProgress(value, msg);
}

CommonProgressCtrl* UIManager::ShowProgress(float time, std::function<void()> callBack, const std::string& msg) {
    CommonProgressCtrl* bar = ProgressBar(*this, true);
    if (bar) bar->ShowProgress(time, std::move(callBack), msg);
    return bar;
}

void UIManager::ShowResultView(bool isWin) {
    // Before the state changes: a dealt card view hands the pause back as it closes.
    if (!isWin) {
        if (BuffView* cards = GetView<BuffView>(PathData::View_BuffView)) cards->CancelDeal();
    }
    GameManager::GetInstance()->SetGameState(GameState::Finsh);
    // Filled before its show, so it opens on the right panel.
    ShowView<ResultView>(PathData::View_ResultView, [isWin](ResultView* view) { view->InitView(isWin); });
}

void UIManager::ShowMoveProp(glm::vec3 pos, glm::vec2 targetPos, const std::string& imgPath, int nums,
                             std::function<void()> callBack) {
    const glm::vec3 screen = WorldToScreen(pos);
    ShowMoveProp(glm::vec2(screen.x, screen.y), targetPos, imgPath, nums, std::move(callBack));
}

void UIManager::ShowMoveProp(glm::vec2 pos, glm::vec2 targetPos, const std::string& imgPath, int nums,
                             std::function<void()> callBack) {
    MonoManager::GetInstance().StartRoutine(MoveProps(pos, targetPos, imgPath, nums));
    // The reward is paid at 1.2 s whatever the icons are doing, also when there are none.
    CommonManager::GetInstance().StartTimer(1.2f, eng::Listener<>::Of(this, [callBack] {
        if (callBack) callBack();
        SoundManager::GetInstance().PlaySound(PathData::Sound_Coin, 1.f, false, nullptr);
    }));
}
