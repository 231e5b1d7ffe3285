/*
 * Sells permanent stat increases and shows what each costs. InitView turns the saved player data
 * into level, price and note for the five rows, and SetRow writes them into the template's texts.
 * The price text is also the input of a purchase: OnClick has CheckCoinsCount read it back from
 * the tapped button and charge it, then raises the stat and calls InitView again for the next
 * price. The rows are therefore known by child order when written and by button name when bought,
 * and the two tables below have to agree with the template on both.
 */
#include "game/ui/ShopView.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/EventManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/GameView.h"
#include "game/ui/SingleBuffView.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(ShopView)
    .Field("blackBg", &ShopView::blackBg)
    .Field("view", &ShopView::view)
    .Field("skillGroup", &ShopView::skillGroup);

namespace {

// Per row, in child order.
constexpr std::array<const char*, ShopView::kRowCount> kBuyNames{"atkBuy", "hpBuy", "bldBuy", "speedBuy", "rangeBuy"};

// Ties a buy button to the stat it raises and the message shown afterwards. A button without an
// entry, such as "bldBuy" or "rangeBuy", matches nothing in OnClick and so buys nothing.
struct Purchase {
    const char* button;
    BuffType buff;
    const char* toastKey;
};
constexpr std::array<Purchase, 3> kPurchases{{
    {"atkBuy", BuffType::Atk, "toast.atkLevelUp"},
    {"hpBuy", BuffType::HP, "toast.hpLevelUp"},
    {"speedBuy", BuffType::Speed, "toast.speedLevelUp"},
}};

// The rows whose icon opens a buff card: attack, health, speed.
std::optional<BuffType> CardOfRow(int row) {
    // The numbers are child positions in skillGroup, the same order as kBuyNames. Rows 2 and 4
    // have no card, so a tap on their icon does nothing.
    switch (row) {
    case 0: return BuffType::Atk;
    case 1: return BuffType::HP;
    case 3: return BuffType::Speed;
    default: return std::nullopt;
    }
}

// Up to 15 significant digits, no trailing zeros: 1.1 × 100 reads "110", not "110.00000000000001".
std::string GeneralText(double value) {
    // 40 characters are ample: 15 digits with sign, point and exponent stay well below that.
    // to_chars writes no terminating zero, so the string is built from the start and end pointers.
    char buffer[40];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 15);
    return std::string(buffer, result.ptr);
}

// The whole text as an int, or nothing.
std::optional<int> WholeNumber(const std::string& text) {
    // from_chars stops at the first character that does not fit, so the end has to be compared
    // too: "250" gives 250, while "112.5" stops at the point and gives nothing. Words, an empty
    // text and a number too large for int give nothing as well.
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

eng::Text* TextAt(eng::Transform* parent, const std::string& path) {
    eng::Transform* child = parent ? parent->Find(path) : nullptr;
    return child ? child->gameObject()->GetComponent<eng::Text>() : nullptr;
}

}  // namespace

void ShopView::OnEnable() {
    ADTransferManager::GetInstance().ShowInterstitial();
    // Genes won while the shop is up (the video) may make a row affordable.
    EventManager::GetInstance().AddEventListener(PathData::Event_UpdateCoin, eng::Listener<>::Of(this, &ShopView::InitView));
}

// Has to name the same event, object and method as OnEnable, or the listener would stay registered
// after the shop is gone. Without an event manager there is nothing to remove.
void ShopView::OnDisable() {
    if (!EventManager::HasInstance()) return;
    EventManager::GetInstance().RemoveEventListener(PathData::Event_UpdateCoin,
                                                    eng::Listener<>::Of(this, &ShopView::InitView));
}

void ShopView::OnShow() {
    BaseView::OnShow();
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    NormalShowAction(blackBg.Get(), view.Get());
    InitView();
}

// Runs on showing, on a change of genes, on a change of language and after a purchase. It rewrites
// all five rows each time, so translated texts and notes never lag behind the numbers.
void ShopView::InitView() {
    const PlayerData& rec = DataManager::GetInstance().gameData.playerData;
    const int coins = DataManager::GetInstance().GetCoins();
    // The genes a buyable row is short of are said under its button.
    const auto shortOf = [coins](int price) { return coins < price ? Tr("shopView.noGenes") : std::string(); };

    // With extraAtkValue 3 the row reads Lv.3 at 300; a player holding 250 genes also gets the
    // note.
    const int atkPrice = rec.extraAtkValue * 100;
    SetRow(0, std::to_string(rec.extraAtkValue), std::to_string(atkPrice), shortOf(atkPrice));
    const int hpLevel = rec.extraHp / 20 + 1;
    // The division is whole: extraHp 40 gives level 3 at 300, and 30 would still give level 2.
    SetRow(1, std::to_string(hpLevel), std::to_string(hpLevel * 100), shortOf(hpLevel * 100));
    // Nothing sells 吸血 yet: its button says so.
    SetRow(2, std::to_string(rec.Bld), Tr("shopView.closed"), "");
    // Speed rises 0.1 a level from 1: its level is whole, its price the factor × 100.
    const int speedLevel = std::max(1, static_cast<int>(std::lround((rec.Speed - 1.0) * 10.0)) + 1);
    // The level above is rounded because 1.2 − 1 in doubles, times 10, falls just short of 2, and
    // a plain cast would show level 2 instead of 3. The price is 120 there, and its text has to
    // come out whole, since CheckCoinsCount accepts nothing else.
    const double speedPrice = rec.Speed * 100.0;
    SetRow(3, std::to_string(speedLevel), GeneralText(speedPrice), shortOf(static_cast<int>(std::lround(speedPrice))));
    // The reach comes with the kind; its level is whole metres, full at kMaxRange.
    const int rangeLevel = static_cast<int>(std::floor(rec.Range + 1e-9));
    // The 1e-9 above keeps a reach a hair under a whole number, such as 3.9999999999, at level 4.
    // The words in place of a price are no number, so this row could not be charged either.
    SetRow(4, std::to_string(rangeLevel), Tr(rec.Range >= kMaxRange ? "shopView.maxLevel" : "shopView.closed"), "");
}

// `row` indexes kBuyNames, so it has to lie between 0 and kRowCount − 1. A text the template lacks
// is skipped, and an empty note clears the one shown before.
void ShopView::SetRow(int row, const std::string& level, const std::string& price, const std::string& note) const {
    if (!skillGroup || row >= skillGroup->childCount()) {
        eng::Log::Error("ShopView", eng::Str("skillGroup has no row ", row, ": the shop needs ", kRowCount, " rows"));
        return;
    }
    eng::Transform* rowNode = skillGroup->GetChild(row);
    if (eng::Text* lvText = TextAt(rowNode, "iconBg/lv")) lvText->SetText("Lv." + level);
    if (eng::Text* priceText = TextAt(rowNode, std::string(kBuyNames[static_cast<std::size_t>(row)]) + "/coinValue")) {
        priceText->SetText(price);
    }
    if (eng::Text* noteText = TextAt(rowNode, "note")) noteText->SetText(note);
}

void ShopView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    const std::string& name = btn->name;
    UIManager& ui = UIManager::GetInstance();
    for (const Purchase& purchase : kPurchases) {
        if (name != purchase.button) continue;
        // Looked up before the charge, because CheckCoinsCount takes the genes at once and nothing
        // here gives them back.
        PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
        if (!player) {
            eng::Log::Error("ShopView",
                            std::string(purchase.button) + ": no player creature to buy for; nothing charged");
            return;
        }
        if (!CheckCoinsCount(btn)) return;
        player->UpBuff(purchase.buff);
        // Felt at once: the creature's attack and health change with the purchase.
        player->ApplyBonuses();
        ui.ShowToast(Tr(purchase.toastKey));
        // Only now, after UpBuff, does the saved value yield the new price; the next tap charges
        // whatever the button says.
        InitView();
        return;
    }
    if (name == "addBtn") {
        eng::Ref<eng::Transform> target = view ? view->transform()->Find("bg/powerGroup") : nullptr;
        // The callback keeps the Ref and asks for its pointer only when it runs, as the shop may
        // have closed by then.
        ADTransferManager::GetInstance().ShowVideo([target] { GameView::VideoCoinReward(target.Get()); });
    } else if (name == "closeBtn") {
        ui.HideView(gameObject()->name);
    } else if (name == "iconBg") {
        ShowRowCard(btn);
    }
}

// A true result means the genes are already taken, so the caller must deliver. Holding exactly the
// price is enough: 300 genes at 300 leave 0.
bool ShopView::CheckCoinsCount(eng::GameObject* button) {
    eng::Text* priceText = button ? TextAt(button->transform(), "coinValue") : nullptr;
    const std::optional<int> price = priceText ? WholeNumber(priceText->text) : std::nullopt;
    if (!price) return false;
    DataManager& data = DataManager::GetInstance();
    if (data.GetCoins() >= *price) {
        data.UpdateCoins(-*price);
        return true;
    }
    UIManager::GetInstance().ShowToast(Tr("toast.noGenes"));
    // The offer comes even if the shop is closed in the meantime.
    const auto offer = [] { UIManager::GetInstance().ShowView<BaseView>(PathData::View_AddView); };
    // Bound to the UI manager and capturing nothing of this view, so the timer does not depend on
    // the shop still existing.
    CommonManager::GetInstance().StartTimer(1.f, eng::Listener<>::Of(&UIManager::GetInstance(), offer));
    return false;
}

// The icons share one name, so the row is told by the parent's position. An "iconBg" whose parent
// is not directly under skillGroup is ignored.
void ShopView::ShowRowCard(const eng::GameObject* iconBg) const {
    const eng::Transform* row = iconBg->transform()->parent();
    if (!row || !skillGroup || row->parent() != skillGroup.Get()) return;
    const std::optional<BuffType> type = CardOfRow(row->GetSiblingIndex());
    if (!type) return;
    // The type is copied into the callback, which runs once the card view has loaded, after this
    // method has returned.
    UIManager::GetInstance().ShowView<SingleBuffView>(
        PathData::View_SingleBuffView, [card = *type](SingleBuffView* single) { single->ShowCard(card); });
}

void ShopView::OnHide() {
    BaseView::OnHide();
    NormalHideAction(blackBg.Get(), view.Get());
    // Set last, so the game ends in Play whatever the closing animation did to the state.
    GameManager::GetInstance()->SetGameState(GameState::Play);
}
