// The game scene's food props, pick-ups and reward box never move: their triggers are marked
// static, so the physics never pairs them with the terrain, rocks and walls they stand on. The
// creature still meets them: see the e2e StaticTriggerRunTest.

#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

json LoadGameScene() {
    std::ifstream file(std::string(TARSUVO_SOURCE_DIR) + "/assets/Scenes/GameScene.scene.json");
    return json::parse(file, nullptr, false);
}

TEST(ContentStaticTriggers, EveryFoodPropPickUpAndTheBoxHasAStaticTrigger) {
    const json scene = LoadGameScene();
    ASSERT_TRUE(scene.is_object() && scene.contains("objects"));
    int props = 0, pickUps = 0, boxes = 0;
    std::function<void(const json&)> walk = [&](const json& node) {
        const std::string tag = node.value("tag", "");
        const bool isBox = node.value("name", "") == "box";
        if (tag == "Prop" || tag == "Buff" || isBox) {
            int triggers = 0;
            for (const json& c : node.value("components", json::array())) {
                if (!c.value("isTrigger", false)) continue;
                ++triggers;
                EXPECT_TRUE(c.value("isStatic", false)) << node.value("name", "?") << "'s " << c.value("type", "?");
            }
            EXPECT_EQ(triggers, 1) << node.value("name", "?");
            (isBox ? boxes : tag == "Prop" ? props : pickUps) += 1;
        }
        for (const json& child : node.value("children", json::array())) walk(child);
    };
    for (const json& root : scene["objects"]) walk(root);
    EXPECT_GE(props, 50);
    EXPECT_GE(pickUps, 10);
    EXPECT_EQ(boxes, 1);
}

}  // namespace
