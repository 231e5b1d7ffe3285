#pragma once
// Keeps the text on its object showing the saved coin count ("基因"). It listens to
// "Event_UpdateCoin" while it is enabled, so a label hidden with its panel and shown again
// listens again (once) and shows the count as it is now.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class Text;
}

class CoinTextCtrl : public eng::Component {
public:
    eng::Ref<eng::Text> coinText;  // the text on the same object

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void UpdateCoin();
};
