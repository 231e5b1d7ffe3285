#include "game/ui/LoadView.h"

#include <cmath>

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/EventManager.h"
#include "game/framework/SceneManager.h"
#include "game/ui/StartView.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(LoadView).Field("slider", &LoadView::slider).Field("valueText", &LoadView::valueText);

namespace {

eng::Listener<float> ProgressListener(LoadView* view) { return eng::Listener<float>::Of(view, &LoadView::UpdateLoadState); }

std::string ActiveScene() {
    const eng::World* world = eng::World::Current();
    return world ? world->activeSceneName : std::string();
}

}  // namespace

void LoadView::Awake() {
    BaseView::Awake();
    // The manager marks the canvas (and this screen on it) to survive the switch to the game.
    UIManager::GetInstance();
    homeScene = ActiveScene();
    EventManager::GetInstance().AddEventListener<float>(PathData::Event_LoadScene, ProgressListener(this));
    CommonManager::GetInstance().StartTimer(kLoadDelay, eng::Listener<>::Of(this, &LoadView::StartLoad));
}

void LoadView::OnDestroy() {
    BaseView::OnDestroy();
    if (EventManager::HasInstance()) {
        EventManager::GetInstance().RemoveEventListener<float>(PathData::Event_LoadScene, ProgressListener(this));
    }
}

void LoadView::UpdateLoadState(float value) {
    if (slider) slider->SetFillAmount(value);
    if (valueText) valueText->SetText(std::to_string(static_cast<int>(std::floor(value * 100.f))) + "%");
}

void LoadView::StartLoad() {
    if (ActiveScene() != homeScene) {
        // Another scene was switched to before the load began (the QA port's scene command):
        // there is nothing left to load, and this screen would only cover that scene.
        eng::Log::Info("LoadView", "the scene changed before the load began; the loading screen steps aside");
        gameObject()->SetActive(false);
        return;
    }
    SceneManager::GetInstance().LoadSceneAsyn(PathData::GameScene, eng::Listener<>::Of(this, &LoadView::LoadOver),
                                              eng::Listener<const std::string&>::Of(this, &LoadView::LoadFailed));
}

void LoadView::LoadFailed(const std::string& reason) {
    eng::Application::Fail(LangManager::Fill(
        LangManager::GetInstance().TextOr("failure.scene", "游戏场景无法读取，无法开始游戏。{reason}"), {{"reason", reason}}));
}

void LoadView::LoadOver() { StartRoutine(ShowStartViewOnceSwitched()); }

eng::Routine LoadView::ShowStartViewOnceSwitched() {
    // Released is not yet switched: a slow build finishes first, and the start screen needs the
    // game scene's loop to have booted the game.
    co_await eng::Until([] { return ActiveScene() == PathData::GameScene; });
    eng::Ref<eng::GameObject> self = gameObject();
    UIManager::GetInstance().ShowView<StartView>(PathData::View_StartView, [self](StartView*) {
        if (self) self->SetActive(false);
    });
    eng::Log::Info("LoadView", "加载完成");
}
