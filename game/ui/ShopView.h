#pragma once
// The shop: permanent stat increases for genes, at prices that grow with what was bought.
// Five rows in skillGroup, in this order; each has "iconBg" with its level text "lv" and a buy
// button whose text "coinValue" holds the price:
//   0 atkBuy    Lv. extraAtkValue               extraAtkValue × 100
//   1 hpBuy     Lv. (extraHp ÷ 20 + 1)          that level × 100 (a purchase adds 20 extraHp)
//   2 bldBuy    Lv. Bld                         "暂未开放" (nothing sells it: greyed)
//   3 speedBuy  Lv. ((Speed − 1) ÷ 0.1 + 1)     Speed × 100
//   4 rangeBuy  Lv. ⌊Range⌋                     "暂未开放", "已满级" from 10 on (greyed)
// Levels are whole numbers. The price charged is the number on the button; a row whose price
// the genes do not reach says "基因不足" in its "note" (tapping it still leads to the gene
// offer). A purchase is felt by the creature at once. Tapping the icon of the attack, health or
// speed row shows that buff's card. The world is paused while the shop is up, and plays when
// it closes.

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/ui/BaseView.h"

namespace eng {
class Image;
}

class ShopView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;       // the dialog; its child "bg" holds "powerGroup"
    eng::Ref<eng::Transform> skillGroup;  // the five rows

    static constexpr int kRowCount = 5;
    static constexpr double kMaxRange = 10.0;  // from here on the range row shows "已满级"

    void OnEnable() override;  // an interstitial each time the shop comes up; rows follow the genes
    void OnDisable() override;
    void OnLanguageChanged() override { InitView(); }
    void OnShow() override;
    void OnClick(eng::GameObject* btn) override;
    void OnHide() override;

    // Writes every row's level and price from the saved game.
    void InitView();
    // Charges the price on `button` when the genes suffice. Otherwise a toast, and one second
    // later the gene offer. A price that is not a whole number charges nothing and buys nothing.
    bool CheckCoinsCount(eng::GameObject* button);

private:
    void SetRow(int row, const std::string& level, const std::string& price, const std::string& note) const;
    // The buff card behind a row's icon.
    void ShowRowCard(const eng::GameObject* iconBg) const;
};
