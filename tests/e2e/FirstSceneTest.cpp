// The scene a run starts with: --scene, the LoadScene default, and a first scene that fails.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/AutomationClient.h"

namespace eng::test {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;

// An asset root of its own with the given scene files, removed after the test.
class FirstSceneTest : public ::testing::Test {
protected:
    // Where a test has an AutomationClient, it is a local of the test body, so it is destroyed
    // before TearDown deletes the folder it was given.
    void SetUp() override { assets = MakeTempDir(); }
    void TearDown() override { std::filesystem::remove_all(assets); }

    // The name comes without its suffix: "LoadScene" ends up as Scenes/LoadScene.scene.json. The
    // text is written unchecked, so a test can store a broken scene, and the temporary stream
    // closes with the statement, before the binary starts.
    void WriteScene(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(assets / "Scenes");
        std::ofstream(assets / "Scenes" / (name + ".scene.json")) << text;
    }

    std::filesystem::path assets;
};

// Hero leaves "active" out to show that the default is on. Kid leaves it out too, but lies below a
// switched-off Parent that has no transform of its own.
const char* const kTestScene = R"({"name":"TestScene","objects":[
    {"name":"Hero","transform":{"position":[1,2,3]}},
    {"name":"Sleeper","active":false},
    {"name":"Parent","active":false,"children":[{"name":"Kid","transform":{"position":[0,1,0]}}]}
]})";

TEST_F(FirstSceneTest, TheNamedSceneIsThereBeforeTheFirstStep) {
    WriteScene("TestScene", kTestScene);
    AutomationClient game({"--assets", assets.string(), "--scene", "TestScene"});

    json hero = game.Ask({{"cmd", "find"}, {"name", "Hero"}});
    EXPECT_EQ(hero["exists"], true);
    EXPECT_EQ(hero["active"], true);
    EXPECT_EQ(hero["position"], json::array({1.0, 2.0, 3.0}));

    json sleeper = game.Ask({{"cmd", "find"}, {"name", "Sleeper"}});
    EXPECT_EQ(sleeper["exists"], true);
    EXPECT_EQ(sleeper["active"], false);

    // Kid's false comes from Parent, so "active" here is the state in the hierarchy, and an object
    // below an inactive parent can still be found.
    json kid = game.Ask({{"cmd", "find"}, {"name", "Kid"}});
    EXPECT_EQ(kid["exists"], true);
    EXPECT_EQ(kid["active"], false);
    EXPECT_EQ(kid["position"], json::array({0.0, 1.0, 0.0}));

    // Frame 0 proves that the queries above did not advance the game.
    EXPECT_EQ(game.Ask({{"cmd", "state"}})["frame"], 0);
    game.Ask({{"cmd", "step"}, {"seconds", 1}});
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"name", "Hero"}})["exists"], true);
}

TEST_F(FirstSceneTest, LoadSceneIsTheDefaultWhenTheAssetsHaveIt) {
    WriteScene("LoadScene", R"({"name":"LoadScene","objects":[{"name":"Loader"}]})");
    AutomationClient game({"--assets", assets.string()});
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"name", "Loader"}})["exists"], true);
}

TEST_F(FirstSceneTest, WithoutLoadSceneTheWorldStartsEmpty) {
    // A scene under another name must not be picked up instead. The missing default is no error
    // either: the run still answers and quits with 0, unlike a missing scene named by --scene.
    WriteScene("OtherScene", R"({"name":"OtherScene","objects":[{"name":"Other"}]})");
    AutomationClient game({"--assets", assets.string()});
    EXPECT_EQ(game.Ask({{"cmd", "find"}, {"name", "Other"}})["exists"], false);
    EXPECT_EQ(game.Ask({{"cmd", "quit"}})["ok"], true);
    EXPECT_EQ(game.process().Wait(), 0);
}

TEST_F(FirstSceneTest, AFirstSceneThatCannotBeLoadedEndsTheRunWithCode1) {
    // This JSON stops inside its list, while the next one parses but has an object where the list
    // belongs. "Missing" is never written.
    WriteScene("Broken", R"({"name":"Broken","objects":[)");
    WriteScene("NotAList", R"({"name":"NotAList","objects":{}})");
    for (const char* scene : {"Missing", "Broken", "NotAList"}) {
        std::filesystem::path dataDir = MakeTempDir();
        FinishedRun run = RunGame({"--headless", "--automation", "--assets", assets.string(), "--scene", scene,
                                   "--data-dir", dataDir.string()},
                                  "{\"cmd\":\"state\"}\n");
        // The empty output shows that the run ended without answering the state command it was
        // given.
        EXPECT_EQ(run.exitStatus, 1) << scene;
        EXPECT_EQ(run.output, "") << scene;
        EXPECT_THAT(run.errors, HasSubstr(std::string("cannot load the first scene '") + scene + "'")) << scene;
        std::filesystem::remove_all(dataDir);
    }
}

}  // namespace
}  // namespace eng::test
