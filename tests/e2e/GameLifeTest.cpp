// What must hold over a game's life in the real binary, driven through the QA port the way a
// player taps: a second game in one run fights the spawn areas' monsters like the first, a game
// killed a second after its start can be continued, and a stored record whose speed would fling
// the creature off every mesh is repaired and played.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "engine/prefs/PrefsStore.h"
#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;

constexpr const char* kRecordKey = "Json_GameData";
constexpr const char* kMarker = "TarsuvoGameVer1.0";
constexpr const char* kVillage = "BornArea_Village_West";

// One run of the game on a data folder, with the hands a player needs.
class Session {
public:
    explicit Session(const std::filesystem::path& dataDir) : game(dataDir, {"--ads", "instant"}) {}

    json Ok(const json& command) { return game.Ok(command); }
    void Step(double seconds) { game.Step(seconds); }
    bool IsOpen(const std::string& view) {
        const json views = Ok({{"cmd", "views"}})["views"];
        return views.is_array() && std::find(views.begin(), views.end(), view) != views.end();
    }
    bool IsActive(const std::string& name) { return Ok({{"cmd", "find"}, {"name", name}}).value("active", false); }
    template <typename Done>
    bool StepUntil(Done done, double seconds) {
        for (double t = 0.0; t < seconds; t += 0.1) {
            if (done()) return true;
            Step(0.1);
        }
        return done();
    }
    bool WaitOpen(const std::string& view, double seconds = 4.0) {
        return StepUntil([&] { return IsOpen(view); }, seconds);
    }
    // A button that may still be coming up (an opening dialog blocks touches) gets a few tries.
    void Tap(const std::string& name) {
        for (int i = 0; i < 40; ++i) {
            if (game.Ask({{"cmd", "tap"}, {"name", name}}).value("ok", false)) return;
            Step(0.1);
        }
        ADD_FAILURE() << "the button " << name << " never took a tap";
    }
    // 新游戏, then 开始游戏 on the selection: a game as a new player starts one.
    void NewGame() {
        ASSERT_TRUE(WaitOpen("StartView"));
        Tap("newGameBtn");
        ASSERT_TRUE(WaitOpen("ChoseView"));
        Tap("startBtn");
        ASSERT_TRUE(WaitOpen("GameView"));
    }
    // 设置, then 返回主页.
    void BackToStart() {
        Tap("setBtn");
        ASSERT_TRUE(WaitOpen("SetView"));
        Step(1.1);   // the dialog opens before its buttons take taps
        Tap("backBtn");
        ASSERT_TRUE(WaitOpen("StartView"));
    }
    json Area(const std::string& name) {
        const json answer = Ok({{"cmd", "areas"}});
        for (const json& area : answer["areas"]) {
            if (area["name"] == name) return area;
        }
        ADD_FAILURE() << "no area " << name;
        return json::object();
    }
    json Enemies() { return Ok({{"cmd", "enemies"}})["enemies"]; }
    json Me() { return Ok({{"cmd", "player"}})["player"]; }
    void Teleport(double x, double z) { Ok({{"cmd", "teleport"}, {"x", x}, {"z", z}}); }

    AutomationClient game;
};

// The entry of the `enemies` answer standing where an area monster stands.
json EnemyAt(const json& enemies, const json& position) {
    for (const json& e : enemies) {
        if (FlatDistance(e["position"], position) < 0.01) return e;
    }
    return nullptr;
}

TEST(GameLifeTest, SpawnAreaMonstersAreWithinReachInASecondGame) {
    Session s(MakeTempDir());
    s.NewGame();

    // The first game wakes the village: its people arrive, then the creature walks off and
    // the area sleeps with them hidden.
    const json village = s.Area(kVillage);
    const int held = village.value("enemyCount", 0);
    ASSERT_GT(held, 0);
    const json centre = village["position"];
    s.Teleport(centre[0].get<double>(), centre[2].get<double>());
    ASSERT_TRUE(s.StepUntil([&] { return static_cast<int>(s.Area(kVillage)["enemies"].size()) == held; }, 5.0));
    s.Teleport(centre[0].get<double>() + 150.0, centre[2].get<double>());
    ASSERT_TRUE(s.StepUntil([&] { return !s.Area(kVillage)["isVisible"].get<bool>(); }, 1.0));

    // A second game in the same run, and back to the village.
    s.BackToStart();
    s.NewGame();
    s.Teleport(centre[0].get<double>(), centre[2].get<double>());
    ASSERT_TRUE(s.StepUntil([&] { return s.Area(kVillage)["isVisible"].get<bool>(); }, 1.0));
    s.Step(0.1);

    const json area = s.Area(kVillage);
    const json enemies = s.Enemies();
    json target;
    int shown = 0;
    for (const json& m : area["enemies"]) {
        if (!m["active"].get<bool>()) continue;
        ++shown;
        const json e = EnemyAt(enemies, m["position"]);
        ASSERT_FALSE(e.is_null()) << "the area's monster is in the enemies answer";
        EXPECT_TRUE(e["alive"].get<bool>()) << "an area monster shown in the second game is in the attack's list";
        if (target.is_null() && e["hp"] == e["maxHp"]) target = e;
    }
    EXPECT_EQ(shown, held) << "the village shows the people it kept";
    ASSERT_FALSE(target.is_null());

    // Right next to a villager, one bite.
    const json at = target["position"];
    s.Teleport(at[0].get<double>() + 0.8, at[2].get<double>());
    s.Tap("atkBtn");
    s.Step(1.0);
    bool isBitten = false;
    for (const json& e : s.Enemies()) {
        if (e["class"] == target["class"] && FlatDistance(e["position"], at) < 3.0 && e["hp"] < e["maxHp"]) isBitten = true;
    }
    EXPECT_TRUE(isBitten) << "the bite takes health from the villager";
    s.Ok({{"cmd", "quit"}});
}

// The saved game as it stands on disk, read from the store's file like the next start would:
// the header line, then the body of the length it gives. Null while there is none.
json RecordOnDisk(const std::filesystem::path& dataDir, std::string& marker) {
    std::ifstream in(dataDir / "prefs.dat", std::ios::binary);
    if (!in) return nullptr;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t newline = bytes.find('\n');
    if (newline == std::string::npos) return nullptr;
    std::istringstream header(bytes.substr(0, newline));
    std::string magic;
    int version = 0;
    std::size_t length = 0;
    header >> magic >> version >> length;
    if (magic != "TARSUVO-PREFS" || bytes.size() - newline - 1 != length) return nullptr;
    const json body = json::parse(bytes.substr(newline + 1), nullptr, false);
    if (!body.is_object() || !body.contains(kRecordKey)) return nullptr;
    marker = body.value(kMarker, "");
    return json::parse(body[kRecordKey].get<std::string>(), nullptr, false);
}

TEST(GameLifeTest, AGameKilledASecondAfterItsStartCanBeContinued) {
    const std::filesystem::path dataDir = MakeTempDir();
    {
        Session s(dataDir);
        ASSERT_TRUE(s.WaitOpen("StartView"));
        EXPECT_FALSE(s.IsActive("continueBtn")) << "nothing to continue on a first run";
        s.NewGame();
        s.Step(1.0);
        // The writer runs on its own clock, a quarter second between writes: what counts as
        // saved is what the file on disk holds, so wait for the started game to be there. The
        // file is replaced whole, so any read sees one complete version.
        std::string marker;
        bool isOnDisk = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!isOnDisk && std::chrono::steady_clock::now() < deadline) {
            const json record = RecordOnDisk(dataDir, marker);
            isOnDisk = record.is_object() && record.value("isFirst", true) == false && marker == kMarker;
            if (!isOnDisk) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(isOnDisk) << "the started game reaches the disk without any further save";
        s.game.process().Signal(SIGKILL);
        EXPECT_EQ(s.game.process().Wait(), -SIGKILL);
    }
    {
        Session s(dataDir);
        ASSERT_TRUE(s.WaitOpen("StartView"));
        EXPECT_TRUE(s.IsActive("continueBtn")) << "the killed game is there to continue";
        s.Tap("continueBtn");
        EXPECT_TRUE(s.WaitOpen("GameView"));
        s.Ok({{"cmd", "quit"}});
    }
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
}

TEST(GameLifeTest, AStoredSpeedOfOneE30IsRepairedAndTheCreatureWalks) {
    const std::filesystem::path dataDir = MakeTempDir();
    const std::string record =
        R"({"playerData": {"Level": 1, "HP": 20, "maxHP": 20, "Speed": 1e30, "modelType": 0}, "isFirst": false})";
    {
        PrefsStore store(dataDir / "prefs.dat");
        store.SetString(kMarker, kMarker);
        store.SetString(kRecordKey, record);
        store.Save();
        ASSERT_TRUE(store.WaitForWrites());
    }
    {
        Session s(dataDir);
        ASSERT_TRUE(s.WaitOpen("StartView"));
        const json save = s.Ok({{"cmd", "save"}})["save"];
        EXPECT_EQ(save["playerData"]["Speed"], 50.0) << "the speed is clamped into its range";
        s.Tap("continueBtn");
        ASSERT_TRUE(s.WaitOpen("GameView"));
        const json start = s.Me()["position"];
        s.Step(1.0);   // the HUD's opening blocks the stick until it stands
        s.Ok({{"cmd", "joystick"}, {"x", 1.0}, {"y", 0.0}});
        s.Step(2.0);
        s.Ok({{"cmd", "joystick"}, {"x", 0.0}, {"y", 0.0}});
        s.Step(3.0);   // monsters keep spawning around wherever the creature went
        const json now = s.Me()["position"];
        ASSERT_TRUE(now.is_array());
        for (const json& v : now) EXPECT_TRUE(std::isfinite(v.get<double>()));
        EXPECT_GT(FlatDistance(now, start), 1.0) << "the creature walked";
        EXPECT_TRUE(s.game.process().isRunning());
        s.Ok({{"cmd", "quit"}});
    }
    std::error_code error;
    std::filesystem::remove_all(dataDir, error);
}

}  // namespace
}  // namespace eng::test
