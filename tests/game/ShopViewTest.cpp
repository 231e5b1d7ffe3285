// The shop: each row's whole level and price from the saved game, the note of a row the genes
// do not reach, purchases charged the price on the button and felt by the creature at once, the
// refusal when the genes do not reach (toast, then the gene offer a second later), prices that
// are not whole numbers, the greyed rows and why, the buff card behind a row's icon, the video
// for genes, and the world paused while the shop is up.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/BuffCardCtrl.h"
#include "game/ui/ShopView.h"
#include "game/ui/SingleBuffView.h"
#include "tests/game/BuffShopWorld.h"

namespace {

// The row number used all through these tests is an index into this array and into kBuys, so both
// must keep the same order; row 0 has its button at "atk/atkBuy".
constexpr std::array<const char*, 5> kRows{"atk", "hp", "bld", "speed", "range"};
constexpr std::array<const char*, 5> kBuys{"atkBuy", "hpBuy", "bldBuy", "speedBuy", "rangeBuy"};
constexpr const char* kClosed = "暂未开放";

// Restart() in the constructor gives every test a fresh saved game, so each sets only the values
// it depends on.
class ShopViewTest : public tarsuvo_test::BuffShopWorld {
protected:
    ShopViewTest() { DataManager::GetInstance().Restart(); }

    ShopView* OpenShop() {
        ShopView* shop = Open<ShopView>(PathData::View_ShopView);
        RunFor(1.05);  // the opening holds the touches for its shake
        return shop;
    }
    static std::string Level(ShopView* shop, int row) {
        return TextOf(shop->skillGroup->gameObject(), std::string(kRows[row]) + "/iconBg/lv");
    }
    static std::string Price(ShopView* shop, int row) {
        return TextOf(shop->skillGroup->gameObject(), std::string(kRows[row]) + "/" + kBuys[row] + "/coinValue");
    }
    static std::string Note(ShopView* shop, int row) {
        return TextOf(shop->skillGroup->gameObject(), std::string(kRows[row]) + "/note");
    }
    // Hands out the component and not its string, so that a test can overwrite the price. Null
    // when the row has no such child.
    static eng::Text* PriceText(ShopView* shop, int row) {
        eng::Transform* t = shop->skillGroup->Find(std::string(kRows[row]) + "/" + kBuys[row] + "/coinValue");
        return t ? t->gameObject()->GetComponent<eng::Text>() : nullptr;
    }
    void CloseShop() {
        Ui().HideView(PathData::View_ShopView);
        RunFor(0.3);
    }
};

// One saved game and what the five rows must show for it; levels and prices are indexed by row.
struct Rows {
    const char* what;
    std::function<void(PlayerData&)> set;
    std::array<const char*, 5> levels, prices;
};

TEST_F(ShopViewTest, EachRowShowsItsWholeLevelAndPriceFromTheSavedGame) {
    const std::vector<Rows> cases = {
        {"a new run (range 2 from the kind)",
         [](PlayerData&) {},
         {"Lv.1", "Lv.1", "Lv.1", "Lv.1", "Lv.2"},
         {"100", "100", kClosed, "100", kClosed}},
        {"some bought",
         [](PlayerData& p) {
             // Attack 6 is Lv.6 at 6 * 100. Health 40 is two steps of 20 above Lv.1, so Lv.3 at 3
             // * 100. Speed 1.2 is two steps of 0.1 above 1.0, so Lv.3 at 1.2 * 100, with the
             // stray digits gone from both texts. Range 4.9 is cut to 4, not rounded to 5.
             p.extraAtkValue = 6;
             p.extraHp = 40;
             p.Bld = 3;
             p.Speed = 1.0 + 0.1 + 0.1;  // 1.2000000000000002
             p.Range = 4.9;
         },
         {"Lv.6", "Lv.3", "Lv.3", "Lv.3", "Lv.4"},
         {"600", "300", kClosed, "120", kClosed}},
        {"speed 1.1 makes 110.00000000000001",
         [](PlayerData& p) { p.Speed = 1.1; },
         {"Lv.1", "Lv.1", "Lv.1", "Lv.2", "Lv.2"},
         {"100", "100", kClosed, "110", kClosed}},
        {"the range row is full from 10 on",
         [](PlayerData& p) { p.Range = 10; },
         {"Lv.1", "Lv.1", "Lv.1", "Lv.1", "Lv.10"},
         {"100", "100", kClosed, "100", "已满级"}},
        {"and beyond",
         [](PlayerData& p) { p.Range = 12.5; },
         {"Lv.1", "Lv.1", "Lv.1", "Lv.1", "Lv.12"},
         {"100", "100", kClosed, "100", "已满级"}},
        {"range just short of full",
         [](PlayerData& p) { p.Range = 9.9; },
         {"Lv.1", "Lv.1", "Lv.1", "Lv.1", "Lv.9"},
         {"100", "100", kClosed, "100", kClosed}},
    };
    for (const Rows& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: a fresh game, the common base, the case's own changes over it, and
        // only then the shop, which must find the finished values when it opens.
        DataManager::GetInstance().Restart();
        Saved().Bld = 1;
        Saved().Speed = 1.0;
        Saved().Range = 2.0;
        c.set(Saved());
        // Opened without OpenShop's wait, since nothing is tapped here.
        ShopView* shop = Open<ShopView>(PathData::View_ShopView);
        ASSERT_NE(shop, nullptr);
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(Level(shop, row), c.levels[row]) << kRows[row];
            EXPECT_EQ(Price(shop, row), c.prices[row]) << kRows[row];
        }
        CloseShop();
    }
}

TEST_F(ShopViewTest, ARowTheGenesDoNotReachSaysSoUntilTheyDo) {
    Saved().extraAtkValue = 6;   // 600
    Saved().extraHp = 20;        // 200
    Saved().Speed = 1.0;         // 100
    // 150 lies between the prices: 600 and 200 are out of reach and 100 is not. The two rows
    // without a purchase carry no note whatever the genes.
    Game().coins = 150;
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    const std::array<const char*, 5> shortOf150{"基因不足", "基因不足", "", "", ""};
    for (int row = 0; row < 5; ++row) EXPECT_EQ(Note(shop, row), shortOf150[row]) << kRows[row];

    // 150 + 450 = 600, exactly the attack price, so a price equal to the genes counts as reached.
    // The notes must change with no reopening of the shop.
    DataManager::GetInstance().UpdateCoins(450);   // the gene video, while the shop is up
    EXPECT_EQ(Note(shop, 0), "") << "600 genes reach the attack row now";
    EXPECT_EQ(Note(shop, 1), "");
    ASSERT_TRUE(Tap("atkBuy"));
    EXPECT_EQ(Game().coins, 0);
    // The purchase took all 600, so even the cheapest row is out of reach and every row that can
    // be bought says so.
    for (int row : {0, 1, 3}) EXPECT_EQ(Note(shop, row), "基因不足") << kRows[row];
}

// One purchase seen from both sides: field and gain are the value in the saved game, felt and
// feltGain what the creature has from it, which need not rise by the same amount.
struct Buy {
    const char* button;
    int row;
    const char* toast;
    std::function<double(const PlayerData&)> field;
    double gain;
    const char *levelAfter, *priceAfter;
    std::function<double(const PlayerCtrl&)> felt;   // what the creature has of it
    double feltGain;
};

TEST_F(ShopViewTest, APurchaseChargesThePriceShownRaisesTheStatAtOnceAndRepricesTheRow) {
    // Attack goes from 1 to 6, hence Lv.6 and 600. Health adds 20 to maxHP and 20 to HP, and the
    // sum of the two rises by 40. Speed adds 0.1 to the saved value, which the creature feels as
    // 3.5 * 0.1 = 0.35 of walkSpeed.
    const std::vector<Buy> buys = {
        {"atkBuy", 0, "攻击力等级+1", [](const PlayerData& p) { return p.extraAtkValue; }, 5, "Lv.6", "600",
         [](const PlayerCtrl& c) { return c.atkValue; }, 5},
        {"hpBuy", 1, "生命值等级+1", [](const PlayerData& p) { return p.extraHp; }, 20, "Lv.2", "200",
         [](const PlayerCtrl&) { return Saved().maxHP + Saved().HP; }, 20 + 20},
        {"speedBuy", 3, "速度等级+1", [](const PlayerData& p) { return p.Speed; }, 0.1, "Lv.2", "110",
         [](const PlayerCtrl& c) { return c.walkSpeed; }, (1.5 + 2) * 0.1},
    };
    for (const Buy& b : buys) {
        SCOPED_TRACE(b.button);
        DataManager::GetInstance().Restart();
        Saved().Speed = 1.0;
        Game().coins = 1000;
        player->InitData(true);
        Saved().HP = 150;   // room for the bought health
        ShopView* shop = OpenShop();
        ASSERT_NE(shop, nullptr);
        // Both readings are taken with the shop already open, so that only the tap lies between
        // them and the checks.
        const double before = b.field(Saved());
        const double feltBefore = b.felt(*player);
        ASSERT_TRUE(Tap(b.button));
        EXPECT_EQ(Game().coins, 900) << "a new run's price is 100";
        EXPECT_NEAR(b.field(Saved()), before + b.gain, 1e-9);
        EXPECT_NEAR(b.felt(*player), feltBefore + b.feltGain, 1e-5) << "felt at once";
        EXPECT_EQ(Level(shop, b.row), b.levelAfter);
        EXPECT_EQ(Price(shop, b.row), b.priceAfter);
        RunFor(0.2);
        // The whole list is compared, so a second toast would fail too. That is why each case
        // waits for its toast to go before the next begins.
        EXPECT_EQ(Toasts(), std::vector<std::string>{b.toast});
        CloseShop();
        RunFor(3.0);  // the toast has gone
    }
}

TEST_F(ShopViewTest, TheSecondAttackPurchaseCostsSixHundred) {
    Game().coins = 1000;
    ASSERT_NE(OpenShop(), nullptr);
    ASSERT_TRUE(Tap("atkBuy"));
    ASSERT_TRUE(Tap("atkBuy"));
    // The first purchase lifts attack from 1 to 6, and the second is charged at the new price of 6
    // * 100. The value ends at 1 + 5 + 5 = 11, with 300 genes left.
    EXPECT_EQ(Game().coins, 1000 - 100 - 600);
    EXPECT_EQ(Saved().extraAtkValue, 11);
}

TEST_F(ShopViewTest, TooFewGenesBuyNothingAndTheOfferComesASecondLater) {
    // One gene short of the new run's price of 100.
    Game().coins = 99;
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(Tap("atkBuy"));
    // Measured in real time, because the open shop holds the game's time scale at 0.
    const double refused = RealNow();
    EXPECT_EQ(Game().coins, 99);
    EXPECT_EQ(Saved().extraAtkValue, 1);
    EXPECT_EQ(Price(shop, 0), "100");
    // Stays -1 until the offer is seen. The loop steps single frames and keeps the time of the
    // first one that shows it, giving up after 1.5 s so that a missing offer fails the check
    // below.
    double offered = -1;
    while (RealNow() < refused + 1.5 && offered < 0) {
        Frame();
        if (Ui().IsViewOpenOrLoading(PathData::View_AddView)) offered = RealNow() - refused;
    }
    EXPECT_GE(offered, 1.0 - 1e-6);
    EXPECT_LT(offered, 1.1);
    EXPECT_EQ(Toasts(), std::vector<std::string>{"基因不足，无法购买"});
    EXPECT_EQ(Ui().GetView<ShopView>(PathData::View_ShopView), shop) << "the shop stays open";
}

TEST_F(ShopViewTest, APriceThatIsNotAWholeNumberChargesNothingAndBuysNothing) {
    Game().coins = 1000;
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // The purchase goes by the text on the button, so each of these is written over the real
    // price. With 1000 genes in hand the creature could pay 100, which means "100x" and " 100"
    // must be turned down as text and not read as 100.
    for (const char* price : {"abc", "12.5", "", "已满级", "100x", " 100"}) {
        SCOPED_TRACE(price);
        PriceText(shop, 0)->SetText(price);
        ASSERT_TRUE(Tap("atkBuy"));
        EXPECT_EQ(Game().coins, 1000);
        EXPECT_EQ(Saved().extraAtkValue, 1);
    }
    // Longer than the second after which the gene offer follows a refusal, so its absence shows
    // that these taps were not treated as too few genes.
    RunFor(1.2);
    EXPECT_TRUE(Toasts().empty());
    EXPECT_FALSE(Ui().IsViewOpenOrLoading(PathData::View_AddView));
}

TEST_F(ShopViewTest, TheRowsWithoutAPurchaseAreGreyedAndRefuseTheTap) {
    // More than any price here, so a button that refuses does so for its row and not for want of
    // genes.
    Game().coins = 100000;
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    // A copy of the whole saved game, so the comparison at the end catches a change in any value
    // it compares, not only in range.
    const PlayerData before = Saved();
    for (int row = 0; row < 5; ++row) {
        const bool canBuy = row != 2 && row != 4;
        eng::Transform* buy = shop->skillGroup->Find(std::string(kRows[row]) + "/" + kBuys[row]);
        ASSERT_NE(buy, nullptr);
        EXPECT_EQ(buy->gameObject()->GetComponent<eng::Button>()->IsInteractable(), canBuy) << kBuys[row];
    }
    EXPECT_EQ(Price(shop, 2), kClosed) << "a greyed row says why";
    EXPECT_EQ(Price(shop, 4), kClosed);
    EXPECT_FALSE(Tap("bldBuy"));
    EXPECT_FALSE(Tap("rangeBuy"));
    EXPECT_EQ(Saved(), before);
    EXPECT_EQ(Game().coins, 100000);
}

TEST_F(ShopViewTest, ARowsIconShowsItsBuffCardAndClosingItKeepsTheWorldPausedBehindTheShop) {
    struct Icon {
        const char* row;
        const char* card;
    };
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    for (const Icon& icon : {Icon{"atk", "攻击力"}, Icon{"hp", "生命值"}, Icon{"speed", "移动速度"}}) {
        SCOPED_TRACE(icon.row);
        Click(shop->skillGroup->gameObject(), std::string(icon.row) + "/iconBg");
        SingleBuffView* single = WaitFor<SingleBuffView>(PathData::View_SingleBuffView);
        ASSERT_NE(single, nullptr);
        EXPECT_EQ(single->card->cardName->text, icon.card);
        EXPECT_TRUE(Manager().CheckGameState(GameState::Stop));
        // The card is given the same wait as the shop before it is touched.
        RunFor(1.05);
        Click(single->gameObject(), "view/closeBtn");
        RunFor(0.3);
        EXPECT_TRUE(Named(PathData::View_SingleBuffView).empty());
        // Closing the card must not resume the game by itself; the Stop state lasts until the shop
        // beneath it closes too, as checked at the end.
        EXPECT_TRUE(Manager().CheckGameState(GameState::Stop)) << "the shop is still up";
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);
    }
    for (const char* row : {"bld", "range"}) {
        // The icon object is there, but it has no Button component, so there is nothing to tap.
        EXPECT_EQ(shop->skillGroup->Find(std::string(row) + "/iconBg")->gameObject()->GetComponent<eng::Button>(),
                  nullptr)
            << row << " has no card";
    }
    CloseShop();
    EXPECT_TRUE(Manager().CheckGameState(GameState::Play));
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
}

TEST_F(ShopViewTest, TheShopPausesAsksForAnInterstitialAndItsCloseEndsInPlay) {
    // Started from both states because closing must end in Play each time, and not go back to the
    // state the shop was opened from.
    for (GameState from : {GameState::Play, GameState::Finsh}) {
        SCOPED_TRACE(static_cast<int>(from));
        Manager().SetGameState(from);
        // The count runs on over both passes, so each compares with its own starting value.
        const int asked = ads->interstitials;
        ASSERT_NE(OpenShop(), nullptr);
        EXPECT_EQ(ads->interstitials, asked + 1);
        EXPECT_TRUE(Manager().CheckGameState(GameState::Stop));
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 0.f);
        ASSERT_TRUE(Tap("closeBtn"));
        EXPECT_TRUE(Manager().CheckGameState(GameState::Play));
        EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
        RunFor(0.3);
        EXPECT_TRUE(Named(PathData::View_ShopView).empty());
    }
}

TEST_F(ShopViewTest, TheVideoPaysTheGenesOfTheLevelToTheShopsOwnCounter) {
    Saved().Level = 12;
    ShopView* shop = OpenShop();
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(Tap("addBtn"));
    EXPECT_EQ(ads->videos, 1);
    RunFor(1.5);
    EXPECT_EQ(Game().coins, 600);
    // The counter inside the shop is read apart from the game data: the genes could be paid while
    // the open view still showed the old number.
    EXPECT_EQ(TextOf(shop->view.Get(), "bg/powerGroup/coinText"), "600");
}

}  // namespace
