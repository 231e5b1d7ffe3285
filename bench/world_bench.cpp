// One frame of the game world at 60 frames a second, headless: a baked 120 m floor, the player's
// creature standing in the middle, the HUD open, and the game loop's spawn routine having made
// its N monsters (real monsters from the fight fixture's templates, Fuzhu and DaXie, their AI
// running: they notice the player, chase it and bite; the player has health enough to stand
// it), plus four spawn areas of five monsters each, all awake around the player. The survival
// tick runs with it.
//   BM_World/N   N = 30 (the game's maxEnemyCount), 100, 300 monsters of the loop
// Each run fills the world first (the spawn routine at its own pace, then two seconds to
// settle), then times `kFrames` frames one by one and reports the median ("median_ms"), the
// 99th percentile ("p99_ms") and the slowest frame ("max_ms") of World::Tick. Asynchronous loads
// are finished between frames, outside the timing, as the loader's worker would have done.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <unistd.h>

#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/navigation/GeometryBuilder.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/scene/Layers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "game/core/BornAreaCtrl.h"
#include "game/core/DataManager.h"
#include "game/core/GameCtrl.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/SingletonResets.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/GameView.h"

namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kFrames = 1800;        // 30 s of play are timed
constexpr float kFloorSize = 120.f;
constexpr int kAreas = 4;
constexpr int kAreaMonsters = 5;

fs::path SourceDir() { return fs::path(__FILE__).parent_path().parent_path(); }

// A second of silence, 16-bit mono, for every sound the monsters and the loop play.
std::string SilentWav() {
    constexpr std::uint32_t kRate = 8000;
    const std::uint32_t bytes = kRate * 2;
    std::string b = "RIFF";
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](std::uint32_t v) {
        for (int i = 0; i < 2; ++i) b.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    u32(36 + bytes);
    b += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    b += "data";
    u32(bytes);
    b.append(bytes, '\0');
    return b;
}

// Twelve rows as the game's table has them; the fixture has two monster templates, so even rows
// name Fuzhu and odd rows DaXie. The templates are of kinds 0 and 1, whose rows give every
// monster its values: Fuzhu attacks the player on sight, DaXie flees from it.
void UseTable() {
    std::vector<MonsterData> rows;
    std::vector<MonsterSundry> sundries;
    for (int k = 0; k < 12; ++k) {
        MonsterData row;
        row.monsterType = static_cast<MonsterType>(k);
        row.combatMode = k % 2 == 0 ? CombatMode::Initiative : CombatMode::Escape;
        row.name = k % 2 == 0 ? "Fuzhu" : "DaXie";
        row.chineseName = row.name;
        row.hp = 30 + 10 * k;
        row.atkValue = 5 + k;
        row.atkDis = 2.0;
        row.alertScope = 10.0;
        row.walkSpeed = 2.0;
        row.runSpeed = 4.0;
        row.ex = 100 * (k + 1);
        row.upLevel = 5;
        row.defense = 1;
        rows.push_back(row);
        MonsterSundry sundry;
        sundry.monsterType = static_cast<MonsterType>(k);
        sundry.cameraPos = {0.0, 0.6, -3.0};
        sundry.atkSound = "benchAtk";
        sundry.dieSound = "benchDie";
        sundries.push_back(sundry);
    }
    JsonConfigData::SetForTests(std::move(rows), {}, std::move(sundries));
}

class GameWorld {
public:
    explicit GameWorld(int monsters) {
        eng::Log::SetEcho(false);
        eng::AudioSystem::SetSilent(true);
        eng::Random::Seed(20240800 + static_cast<std::uint64_t>(monsters));
        SingletonResets::ResetAllForTests();

        base_ = fs::temp_directory_path() / ("tarsuvo-world-bench-" + std::to_string(::getpid()));
        fs::remove_all(base_);
        fs::create_directories(base_ / "assets" / "Sound");
        for (const char* name : {"bgm", "randomSound_1", "randomSound_2", "benchAtk", "benchDie", "atk_fist", "din"}) {
            std::ofstream(base_ / "assets" / "Sound" / (std::string(name) + ".wav"), std::ios::binary) << SilentWav();
        }
        eng::Prefs::Close();
        eng::Prefs::Open(base_ / "prefs");
        eng::Resources::SetRoots({base_ / "assets", SourceDir() / "tests" / "fixtures" / "fight", TARSUVO_ASSET_DIR,
                                  TARSUVO_GENERATED_ASSET_DIR});
        eng::Screen::SetSize(1920, 1080);

        eng::GameObject* camera = eng::GameObject::Create("Camera");
        camera->tag = "MainCamera";
        camera->AddComponent<eng::Camera>();
        camera->transform()->SetPosition(glm::vec3(0.f, 12.f, -14.f));
        eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
        eng::GameObject* canvas = eng::GameObject::Create("Canvas", true);
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::CanvasScaler>();
        canvas->GetComponent<eng::Canvas>()->Refresh();

        eng::StaticGeometry geometry;
        eng::GeometryBuilder(geometry).Floor({0.f, 0.f, 0.f}, kFloorSize, kFloorSize);
        eng::NavMesh::Bake(geometry);
        eng::GameObject* floor = eng::GameObject::Create("Floor");
        floor->layer = eng::Layers::NameToLayer("Floor");
        auto* floorBox = floor->AddComponent<eng::BoxCollider>();
        floorBox->isStatic = true;
        floorBox->size = glm::vec3(kFloorSize, 0.2f, kFloorSize);
        floorBox->center = glm::vec3(0.f, -0.1f, 0.f);

        // The loop comes up with the scene and boots the game manager, as in the game scene.
        eng::GameObject* bigScene = eng::GameObject::Create("BigScene");
        eng::GameObject* list = eng::GameObject::Create("EnemyList");
        list->transform()->SetParent(bigScene->transform());
        enemyList_ = list->transform();
        loop_ = bigScene->AddComponent<GameCtrl>();
        loop_->enemyList = enemyList_;
        loop_->maxEnemyCount = monsters;
        loop_->moistrueTime = 10.f;
        loop_->hungryTime = 12.f;
        UseTable();

        eng::GameObject* player = eng::GameObject::Create("Player");
        player->tag = "Player";
        player->layer = eng::Layers::NameToLayer("Player");
        auto* body = player->AddComponent<eng::CharacterController>();
        body->radius = 0.4f;
        body->height = 1.6f;
        body->center = glm::vec3(0.f, 0.8f, 0.f);
        PlayerCtrl* ctrl = player->AddComponent<PlayerCtrl>();
        ctrl->UpdateModel(MonsterType::Fuzhu);
        PlayerData& saved = DataManager::GetInstance().gameData.playerData;
        saved.maxHP = 1000000000;
        saved.HP = saved.maxHP;

        eng::GameObject* areaMonsters = eng::GameObject::Create("AreaMonsters");
        for (int i = 0; i < kAreas; ++i) {
            eng::GameObject* go = eng::GameObject::Create("BornArea");
            go->transform()->SetPosition(glm::vec3(i % 2 == 0 ? -25.f : 25.f, 0.f, i < 2 ? -25.f : 25.f));
            BornAreaCtrl* area = go->AddComponent<BornAreaCtrl>();
            area->enemyCount = kAreaMonsters;
            area->enemyParent = areaMonsters->transform();
            for (const char* kind : {"Prefabs/Monster/Fuzhu", "Prefabs/Monster/DaXie"}) {
                area->pre.push_back(eng::Resources::Load<eng::Prefab>(kind));
            }
            areas_.push_back(area);
        }

        loop_->StartGame();
        // The spawn routine at its pace (one monster every half second), the areas filling on the
        // way, and two more seconds for the world to settle.
        const std::size_t wanted = static_cast<std::size_t>(monsters);
        while (Count(enemyList_) < wanted || AreaCount() < static_cast<std::size_t>(kAreas * kAreaMonsters)) {
            Step();
            if (world_.clock().time() > monsters * 0.5 + 30.0) break;
        }
        for (int i = 0; i < 120; ++i) Step();
        loopMonsters = Count(enemyList_);
        areaMonsters_ = AreaCount();
    }
    ~GameWorld() {
        eng::Resources::WaitForBackgroundWork();
        eng::Prefs::WaitForWrites();
        SingletonResets::ResetAllForTests();
        eng::Time::SetTimeScale(1.f);
        JsonConfigData::ResetForTests();
        eng::Prefs::Close();
        std::error_code ec;
        fs::remove_all(base_, ec);
    }

    void Step() {
        eng::Resources::WaitForBackgroundWork();
        world_.Tick(kFrame);
    }
    // One frame, timed without the wait for the loader.
    double TimedStep() {
        eng::Resources::WaitForBackgroundWork();
        const auto t0 = std::chrono::steady_clock::now();
        world_.Tick(kFrame);
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

    // How many monsters of the loop are in each state now, by the States value.
    void CountStates(std::vector<double>& counts) const {
        for (const eng::Transform* child : enemyList_->children()) {
            if (const auto* enemy = child->gameObject()->GetComponent<BaseEnemy>()) {
                counts[static_cast<std::size_t>(enemy->states)] += 1.0;
            }
        }
    }
    static int PlayerHp() { return DataManager::GetInstance().gameData.playerData.HP; }

    std::size_t loopMonsters = 0;
    std::size_t areaMonsters_ = 0;

private:
    static std::size_t Count(const eng::Transform* parent) {
        std::size_t n = 0;
        for (const eng::Transform* child : parent->children()) n += child->gameObject()->GetComponent<BaseEnemy>() != nullptr;
        return n;
    }
    std::size_t AreaCount() const {
        std::size_t n = 0;
        for (const BornAreaCtrl* area : areas_) n += area->isVisible ? area->enemyList.size() : 0;
        return n;
    }

    eng::World world_;
    fs::path base_;
    eng::Transform* enemyList_ = nullptr;
    GameCtrl* loop_ = nullptr;
    std::vector<BornAreaCtrl*> areas_;
};

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

void BM_World(benchmark::State& state) {
    const int monsters = static_cast<int>(state.range(0));
    GameWorld game(monsters);
    std::vector<double> frames;
    frames.reserve(kFrames);
    const int hpBefore = GameWorld::PlayerHp();
    std::vector<double> states(10, 0.0);
    for (auto _ : state) {
        double total = 0.0;
        for (int i = 0; i < kFrames; ++i) {
            const double ms = game.TimedStep();
            frames.push_back(ms);
            total += ms;
            game.CountStates(states);
        }
        state.SetIterationTime(total / 1000.0 / kFrames);
    }
    state.counters["hud_open"] = GameManager::GetInstance()->gameView ? 1.0 : 0.0;
    state.counters["loop_monsters"] = static_cast<double>(game.loopMonsters);
    state.counters["area_monsters"] = static_cast<double>(game.areaMonsters_);
    // Average number of the loop's monsters per state over the timed frames.
    const double n = static_cast<double>(frames.size());
    state.counters["idle"] = states[static_cast<std::size_t>(States::Idle)] / n;
    state.counters["patrol"] = states[static_cast<std::size_t>(States::Patrol)] / n;
    state.counters["chase"] = states[static_cast<std::size_t>(States::Chase)] / n;
    state.counters["atk"] = states[static_cast<std::size_t>(States::Atk)] / n;
    state.counters["escape"] = states[static_cast<std::size_t>(States::Escape)] / n;
    state.counters["player_hp_lost"] = static_cast<double>(hpBefore - GameWorld::PlayerHp());
    state.counters["median_ms"] = Percentile(frames, 0.5);
    state.counters["p99_ms"] = Percentile(frames, 0.99);
    state.counters["max_ms"] = *std::max_element(frames.begin(), frames.end());
}

BENCHMARK(BM_World)->Arg(30)->Arg(100)->Arg(300)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
