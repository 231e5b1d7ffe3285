#include "game/core/GameManager.h"

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/core/ConfigError.h"
#include "game/core/DataManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/PathData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/EventManager.h"
#include "game/player/CameraControls.h"

ENG_REGISTER_COMPONENT(GameManager);

void GameManager::Awake() {
    canvasSize = glm::vec2(static_cast<float>(eng::Screen::width()), static_cast<float>(eng::Screen::height()));
    if (eng::Camera* camera = eng::Camera::main()) cameraCtrl = camera->GetComponent<CameraControls>();

    // Without its tables the game cannot run; the saved game is not touched, so a broken
    // install never costs the player their progress.
    try {
        JsonConfigData::InitJsonData();
    } catch (const ConfigError& e) {
        hasFailedBoot = true;
        bootError = std::string("游戏配置无法读取，无法开始游戏。") + e.what();
        eng::Application::Fail(bootError);
        return;
    }
    DataManager::GetInstance().Init();

    gameState = GameState::Play;
    preState = GameState::Play;
}

void GameManager::OnEnable() {
    if (hasAnnouncedCoins || hasFailedBoot) return;
    hasAnnouncedCoins = true;
    // Coin labels made during the boot show the loaded count once this fires.
    CommonManager::GetInstance().StartTimer(1.f, eng::Listener<>::Of(this, &GameManager::AnnounceCoins));
}

void GameManager::AnnounceCoins() { EventManager::GetInstance().TriggerEvent(PathData::Event_UpdateCoin); }

void GameManager::SetGameState(GameState state) {
    if (state == gameState) return;
    preState = gameState;
    gameState = state;
    ApplyTimeScale();
}

void GameManager::RecoverState() {
    if (gameState == preState) return;
    std::swap(gameState, preState);
    ApplyTimeScale();
}

void GameManager::IsStopGame(bool isStop) { eng::Time::SetTimeScale(isStop ? 0.f : 1.f); }

void GameManager::ApplyTimeScale() { eng::Time::SetTimeScale(gameState == GameState::Stop ? 0.f : 1.f); }
