#pragma once
// The face of one buff card: its icon, its name and what taking it gives. The three texts and
// the picture are the card's children "icon", "name" and "msg", found when the card is made.
//   card->InitCard(BuffType::Atk);   // "攻击力", "永久增加攻击力5点" (card.atk.*), Icon/buff_1

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/core/GameEnums.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

class BuffCardCtrl : public eng::Component {
public:
    eng::Ref<eng::Image> icon;
    eng::Ref<eng::Text> msg;       // what taking the buff gives
    eng::Ref<eng::Text> cardName;  // the buff's name

    // One row of the card table.
    struct Face {
        const char* iconPath;
        const char* nameKey;   // captions of the text tables
        const char* msgKey;
    };
    // The row of `type`, or nullptr for a value the enumeration does not declare.
    static const Face* FaceOf(BuffType type);

    void Awake() override;
    void OnEnable() override;   // the card follows a change of language while it is enabled
    void OnDisable() override;

    // Shows the card of `type`; a value outside the enumeration leaves the card as it is.
    void InitCard(BuffType type);

private:
    void ShowTexts();

    std::optional<BuffType> shown_;   // the card's buff once InitCard showed one
};
