/*
 * Ties a food prop to its row of the prop table and runs its cycle of ripe, eaten and ripe again.
 * The first enabling finds the row by object name and picks the object to outline and hide; later
 * ones change nothing. Eating pays the row's values into the game data, hides that object and
 * starts the timer that brings it back.
 */
#include "game/player/PropCtrl.h"

#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "game/core/DataManager.h"
#include "game/core/JsonConfigData.h"
#include "game/framework/CommonManager.h"
#include "game/framework/MaterialUtils.h"

ENG_REGISTER_COMPONENT(PropCtrl);

namespace {
constexpr const char* kModule = "PropCtrl";
}

void PropCtrl::OnEnable() {
    // Hiding the prop itself while it grows back disables it too: set up only once.
    if (hasInit) return;
    hasInit = true;
    InitProp();
}

void PropCtrl::InitProp() {
    const std::string& name = gameObject()->name;
    bool hasRow = false;
    for (const PropData& row : JsonConfigData::propData) {
        if (row.name == name) {
            propData = row;   // the last of several wins
            hasRow = true;
        }
    }
    // Without a row propData keeps its default values, and the prop still becomes ready below.
    if (!hasRow) {
        eng::Log::Error(kModule, eng::Str("no row named '", name,
                                          "' in the prop table; name the prop after its row of PropData"));
    }
    isReady = true;
    eng::Transform* t = transform();
    if (t->childCount() > 0) {
        eng::Transform* node = t->Find(kHideNodeName);
        outlineObj = node ? node->gameObject() : nullptr;
        if (!node) {
            eng::Log::Error(kModule, eng::Str("'", name, "' has children but none named \"", kHideNodeName,
                                              "\": it cannot be outlined or hidden; add that child"));
        }
    } else {
        outlineObj = gameObject();
    }
}

void PropCtrl::ShowOutLine() { MaterialUtils::GetInstance().AddOutline(outlineObj.Get()); }

// isReady is not tested here, so the caller must pass only ripe props: each call pays again and
// starts one more timer.
void PropCtrl::Eat() {
    DataManager& data = DataManager::GetInstance();
    data.UpdateHungry(propData.hungry);
    data.UpdateMoistrue(propData.moistrue);
    data.UpdateHP(propData.hp);
    // outlineObj is null when the hideNode child is missing; the prop then stays visible but still
    // waits out its regrowth.
    if (outlineObj) outlineObj->SetActive(false);
    isReady = false;
    LifeTimer();
}

void PropCtrl::LifeTimer() {
    // Owned by this component: a prop removed meanwhile never comes back.
    CommonManager::GetInstance().StartTimer(kRegrowTime, eng::Listener<>::Of(this, [this] {
                                                isReady = true;
                                                if (outlineObj) outlineObj->SetActive(true);
                                            }));
}
