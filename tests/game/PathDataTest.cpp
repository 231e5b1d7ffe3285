/*
 * Holds the constants of PathData to the literal names and bits the rest of the game relies on.
 * The strings are compared by content, one table row per constant, so a failure prints both texts
 * and the remaining rows still run. The floor mask is built a second time from the layer table and
 * compared with the constant, and the last case records what a mask lookup gives for a name the
 * table lacks.
 */
#include <bitset>
#include <string>

#include <gtest/gtest.h>

#include "engine/scene/Layers.h"
#include "game/core/PathData.h"
#include "tests/fixtures/TempAssetRoot.h"

namespace {

// Names other parts of the game and the scenes are built against; a typo here breaks them
// silently, so each is checked against the name the assets use.
TEST(PathData, NamesTheAssetsAndEventsExactly) {
    struct Case {
        const char* constant;
        const char* expected;
    };
    const Case cases[] = {
        {PathData::Json_GameData, "Json_GameData"},
        {PathData::Json_GameSystemData, "Data/GameSystemData"},
        {PathData::Event_UpdateCoin, "Event_UpdateCoin"},
        {PathData::Event_LoadScene, "Event_LoadScene"},
        {PathData::Event_UpdateStatesValue, "Event_UpdateStatesValue"},
        {PathData::GameScene, "GameScene"},
        {PathData::Pre_HeadMsg, "UI/HeadMsg"},
        {PathData::Pre_ChoseItem, "UI/choseItem"},
        {PathData::Pre_EatEffect, "Prefabs/Eat"},
        {PathData::Pre_UPEffect, "Prefabs/UPEffect"},
        {PathData::Img_DNA, "jiyin_1"},
        {PathData::Img_HPRecovery, "Icon/buff_6"},
        {PathData::Sound_BGM, "bgm"},
        {PathData::Sound_Hand, "weapon-dragoff"},
        {PathData::Sound_Coin, "din"},
        {PathData::Sound_ZEat, "Z_Eat"},
        {PathData::View_GameView, "GameView"},
        {PathData::View_RampagefView, "RampagefView"},
        {PathData::View_ChoseView, "ChoseView"},
    };
    for (const auto& c : cases) EXPECT_STREQ(c.constant, c.expected);
}

TEST(PathData, FootLayerMaskHoldsOnlyTheFloorLayer) {
    const int floor = eng::Layers::NameToLayer("Floor");
    // A negative index means the name was not found. Shifting by it would be undefined, so the
    // test stops here before 1u << floor.
    ASSERT_GE(floor, 0) << "the layer table must name a Floor layer";
    EXPECT_EQ(PathData::footLayerMask, 1u << floor);
    EXPECT_EQ(std::bitset<32>(PathData::footLayerMask).count(), 1u);
    EXPECT_EQ(PathData::footLayerMask, eng::Layers::GetMask("Floor"));
}

TEST(PathData, UnnamedLayerWrapsToTheTopBitAndIsLogged) {
    tarsuvo_test::LogCapture log;
    // An unknown name does not give an empty mask: bit 31 is set, as if layer 31 had been asked
    // for.
    EXPECT_EQ(PathData::LayerMaskOf("NoSuchLayer"), 1u << 31);
    EXPECT_EQ(log.Count("no layer is named 'NoSuchLayer'"), 1);
}

}  // namespace
