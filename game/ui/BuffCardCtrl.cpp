/*
 * Turns a BuffType into the picture and texts of a card through one constant table of icon paths
 * and caption keys. InitCard remembers the type and sets the picture, then leaves the texts to
 * ShowTexts, which a change of language calls as well, so both paths read the same row. The
 * children found by Awake are tested before each use, so a card that lacks one still shows the
 * rest.
 */
#include "game/ui/BuffCardCtrl.h"

#include <array>

#include "engine/assets/Sprite.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"
#include "game/framework/ResManager.h"

ENG_REGISTER_COMPONENT(BuffCardCtrl)
    .Field("icon", &BuffCardCtrl::icon)
    .Field("msg", &BuffCardCtrl::msg)
    .Field("cardName", &BuffCardCtrl::cardName);

namespace {

// In BuffType order.
constexpr std::array<BuffCardCtrl::Face, kEnumCount<BuffType>> kFaces{{
    {PathData::Img_HP, "card.hp.name", "card.hp.msg"},
    {PathData::Img_ATK, "card.atk.name", "card.atk.msg"},
    {PathData::Img_Speed, "card.speed.name", "card.speed.msg"},
    {PathData::Img_Defense, "card.defense.name", "card.defense.msg"},
    {PathData::Img_HPRecovery, "card.hpRecovery.name", "card.hpRecovery.msg"},
    {PathData::Img_EX, "card.ex.name", "card.ex.msg"},
}};

// Gives nullptr both for a missing child and for a child without a T, so Awake reports the two
// cases with one message. `parent` itself must not be null.
template <typename T>
T* ChildComponent(eng::Transform* parent, const char* name) {
    eng::Transform* child = parent->Find(name);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

const BuffCardCtrl::Face* BuffCardCtrl::FaceOf(BuffType type) {
    const int index = static_cast<int>(type);
    // The row number is the enumeration's value. The table is sized by kEnumCount<BuffType>, so a
    // row left out of kFaces would still pass this check and hand out null pointers: a new buff
    // needs its row.
    if (index < 0 || index >= static_cast<int>(kFaces.size())) return nullptr;
    return &kFaces[static_cast<std::size_t>(index)];
}

void BuffCardCtrl::Awake() {
    icon = ChildComponent<eng::Image>(transform(), "icon");
    msg = ChildComponent<eng::Text>(transform(), "msg");
    cardName = ChildComponent<eng::Text>(transform(), "name");
    if (!icon || !msg || !cardName) {
        eng::Log::Error("BuffCardCtrl", "'" + gameObject()->name +
                                            "' needs the children \"icon\" (Image), \"name\" and \"msg\" (Text)");
    }
}

void BuffCardCtrl::OnEnable() {
    EventManager::GetInstance().AddEventListener(LangManager::kLanguageChangedEvent,
                                                 eng::Listener<>::Of(this, &BuffCardCtrl::ShowTexts));
    // Catches up with a language change missed while disabled. Before the first InitCard this
    // writes nothing.
    ShowTexts();
}

void BuffCardCtrl::OnDisable() {
    if (!EventManager::HasInstance()) return;
    // The listener is built from the same object and method as in OnEnable, so that it names the
    // same subscription.
    EventManager::GetInstance().RemoveEventListener(LangManager::kLanguageChangedEvent,
                                                    eng::Listener<>::Of(this, &BuffCardCtrl::ShowTexts));
}

void BuffCardCtrl::InitCard(BuffType type) {
    const Face* face = FaceOf(type);
    if (!face) return;
    // Stored only once the type has a row, and before ShowTexts, which reads it.
    shown_ = type;
    if (icon) icon->SetSprite(ResManager::GetInstance().Load<eng::Sprite>(face->iconPath));
    ShowTexts();
}

void BuffCardCtrl::ShowTexts() {
    const Face* face = shown_ ? FaceOf(*shown_) : nullptr;
    if (!face) return;
    if (cardName) cardName->SetText(Tr(face->nameKey));
    if (msg) msg->SetText(Tr(face->msgKey));
}
