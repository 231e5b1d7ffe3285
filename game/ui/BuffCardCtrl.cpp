/*
 * Fills a buff card's picture and two texts from a constant table indexed by the BuffType value.
 * Awake finds the three child components and has to run before InitCard, which skips those that
 * are missing.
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
#include "game/core/PathData.h"
#include "game/framework/ResManager.h"

ENG_REGISTER_COMPONENT(BuffCardCtrl)
    .Field("icon", &BuffCardCtrl::icon)
    .Field("msg", &BuffCardCtrl::msg)
    .Field("cardName", &BuffCardCtrl::cardName);

namespace {

// In BuffType order.
constexpr std::array<BuffCardCtrl::Face, kEnumCount<BuffType>> kFaces{{
    {PathData::Img_HP, "生命值", "永久增加生命值20点"},
    {PathData::Img_ATK, "攻击力", "永久增加攻击力5点"},
    {PathData::Img_Speed, "移动速度", "永久增加10%移动速度"},
    {PathData::Img_Defense, "防御力", "永久增加防御力5点"},
    {PathData::Img_HPRecovery, "每秒回血", "永久增加每秒血量恢复1点/s"},
    {PathData::Img_EX, "进化速度", "永久增加10%获取经验值的速度"},
}};

// Gives nullptr both when the child is missing and when it lacks the component, so callers need
// one test.
template <typename T>
T* ChildComponent(eng::Transform* parent, const char* name) {
    eng::Transform* child = parent->Find(name);
    return child ? child->gameObject()->GetComponent<T>() : nullptr;
}

}  // namespace

// The array takes its size from the enum's count, so a new BuffType without a row would get a Face
// of null pointers, not a compile error. With the six rows here, 0 to 5 are valid and 6 gives
// nullptr.
const BuffCardCtrl::Face* BuffCardCtrl::FaceOf(BuffType type) {
    const int index = static_cast<int>(type);
    if (index < 0 || index >= static_cast<int>(kFaces.size())) return nullptr;
    return &kFaces[static_cast<std::size_t>(index)];
}

void BuffCardCtrl::Awake() {
    icon = ChildComponent<eng::Image>(transform(), "icon");
    msg = ChildComponent<eng::Text>(transform(), "msg");
    cardName = ChildComponent<eng::Text>(transform(), "name");
    // A missing child is logged but doesn't disable the card; InitCard fills what was found.
    if (!icon || !msg || !cardName) {
        eng::Log::Error("BuffCardCtrl", "'" + gameObject()->name +
                                            "' needs the children \"icon\" (Image), \"name\" and \"msg\" (Text)");
    }
}

void BuffCardCtrl::InitCard(BuffType type) {
    const Face* face = FaceOf(type);
    if (!face) return;
    if (icon) icon->SetSprite(ResManager::GetInstance().Load<eng::Sprite>(face->iconPath));
    if (cardName) cardName->SetText(face->name);
    if (msg) msg->SetText(face->msg);
}
