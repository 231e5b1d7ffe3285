/*
 * Turns the player's trigger contacts into offers and rewards. Enter and stay put a body or a ripe
 * prop on offer by setting the player's currentEnemy or currentProp together with the outline and
 * the eat button; exit withdraws them. Boxes and pick-ups are handled on enter alone, so lasting
 * contact does not repeat them. What must happen later runs from timers and callbacks, which hold
 * eng::Ref handles and test them, because the objects can be gone by then.
 */
#include "game/player/TriggerArea.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Listener.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/enemy/BaseEnemy.h"
#include "game/framework/CommonManager.h"
#include "game/framework/MaterialUtils.h"
#include "game/framework/SoundManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/player/PropCtrl.h"
#include "game/ui/GameView.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(TriggerArea);

namespace {

constexpr const char* kModule = "TriggerArea";
constexpr const char* kBoxName = "box";
constexpr const char* kEnemyTag = "Enemy";
constexpr const char* kPropTag = "Prop";
constexpr const char* kBuffTag = "Buff";

// ⌊value × tenths / 10⌋ exactly for whole values (a double product of 0.3 can land a hair low).
int FloorTenths(double value, int tenths) { return static_cast<int>(std::floor(value * tenths / 10.0)); }

// Callers test the result, since there may be no game manager, or no view set on it.
GameView* Hud() { return GameManager::HasInstance() ? GameManager::GetInstance()->gameView.Get() : nullptr; }

// The kind's row of the monster table, or nullptr (logged) when the table has none.
const MonsterData* RowOf(MonsterType kind) {
    const auto& rows = JsonConfigData::monsterData;
    // A negative kind would become a huge index in this cast, so the single comparison below
    // rejects both ends of the range.
    const auto index = static_cast<std::size_t>(kind);
    if (index >= rows.size()) {
        eng::Log::Error(kModule, eng::Str("creature kind ", static_cast<int>(kind),
                                          " has no row in the monster table (",
                                          rows.size(), " rows); the pick-up does nothing"));
        return nullptr;
    }
    return &rows[index];
}

// The body part the outline goes round: the model's second child.
eng::GameObject* OutlinedPartOf(BaseEnemy* body) {
    eng::Transform* root = body->transform();
    // Either level of the hierarchy may be too short; the result is then null, and OfferBody hands
    // it to AddOutline as it is.
    if (root->childCount() < 1) return nullptr;
    eng::Transform* model = root->GetChild(0);
    if (model->childCount() < 2) return nullptr;
    return model->GetChild(1)->gameObject();
}

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

void TriggerArea::Awake() {
    playerCtrl = GetComponent<PlayerCtrl>();
    if (!playerCtrl) {
        eng::Log::Error(kModule, eng::Str("'", gameObject()->name,
                                          "' has no PlayerCtrl; put TriggerArea on the player's root next to it"));
    }
}

void TriggerArea::OnTriggerEnter(eng::Collider* other) {
    if (!other) return;
    eng::GameObject* go = other->gameObject();
    if (go->name == kBoxName) {
        OpenBox(go);
        return;
    }
    if (go->CompareTag(kEnemyTag)) {
        // A body turned away here because upBtn is showing is not lost: OnTriggerStay offers it
        // once both buttons are hidden, if it still touches. eatBtn is not tested, so a newly
        // touched body takes over an offer already up.
        if (!IsUpBtnShowing()) OfferBody(BodyOf(go));
        return;
    }
    if (go->CompareTag(kPropTag)) {
        PropCtrl* prop = go->GetComponentInParent<PropCtrl>();
        if (prop && prop->isReady) {
            if (!IsUpBtnShowing()) OfferProp(prop);
            return;
        }
    }
    if (go->CompareTag(kBuffTag)) TakePickUp(go);
}

void TriggerArea::OnTriggerStay(eng::Collider* other) {
    if (!other) return;
    eng::GameObject* go = other->gameObject();
    // Skips the box whatever tag it carries, so it can never be offered as food.
    if (go->name == kBoxName) return;
    // Only while the buttons are free: the target on offer is never replaced by its neighbour.
    if (IsUpBtnShowing() || IsEatBtnShowing()) return;
    if (go->CompareTag(kEnemyTag)) {
        OfferBody(BodyOf(go));
    } else if (go->CompareTag(kPropTag)) {
        PropCtrl* prop = go->GetComponentInParent<PropCtrl>();
        if (prop && prop->isReady) OfferProp(prop);
    }
}

void TriggerArea::OnTriggerExit(eng::Collider* other) {
    // A collider destroyed meanwhile: its owner tidied up itself (a removed body hides eatBtn).
    if (!other) return;
    eng::GameObject* go = other->gameObject();
    PlayerCtrl* player = Player();
    // The offer is withdrawn whichever body left. If another one still touches, hiding eatBtn is
    // what lets OnTriggerStay put that one on offer.
    if (go->CompareTag(kEnemyTag)) {
        MaterialUtils::GetInstance().RemoveAllOutline();
        SetEatBtn(false);
        if (player) player->currentEnemy = nullptr;
    } else if (go->CompareTag(kPropTag)) {
        MaterialUtils::GetInstance().RemoveAllOutline();
        SetEatBtn(false);
        if (player) player->currentProp = nullptr;
    }
}

void TriggerArea::MarkDevoured(BaseEnemy* body) {
    // Drops the references whose body has been removed, so the list does not grow over a long
    // game.
    std::erase_if(devouredBodies, [](const eng::Ref<BaseEnemy>& b) { return !b; });
    if (body && !IsDevoured(body)) devouredBodies.emplace_back(body);
}

// The null test comes first because an expired reference in the list could otherwise compare equal
// to a null body.
bool TriggerArea::IsDevoured(const BaseEnemy* body) const {
    return body && std::any_of(devouredBodies.begin(), devouredBodies.end(),
                               [body](const eng::Ref<BaseEnemy>& b) { return b.Get() == body; });
}

// The integer division comes first, so the pay rises in steps: level 9 gives 0 * 600 + 600 = 600,
// level 10 gives 1200, and level 25 gives 2 * 600 + 600 = 1800.
int TriggerArea::BoxCoinCount(int level) { return level / 10 * 600 + 600; }

// ---- the four kinds of things it reacts to

void TriggerArea::OpenBox(eng::GameObject* box) {
    // Its genes are already flying: touching it again before it vanishes must not pay twice.
    if (IsOpening(box)) return;
    eng::Ref<TriggerArea> self = this;
    eng::Ref<eng::GameObject> boxRef = box;
    ADTransferManager::GetInstance().ShowVideo([self, boxRef] {
        if (self && boxRef) {
            std::erase_if(self->openingBoxes, [](const eng::Ref<eng::GameObject>& b) { return !b; });
            // The box is recorded only when the callback runs, so a video that never calls back
            // leaves it open to another touch.
            self->openingBoxes.push_back(boxRef);
        }
        const glm::vec2 from = GameManager::GetInstance()->canvasSize * 0.5f;
        GameView* hud = Hud();
        // Without a HUD or its powerGroup, the icons start and end at the canvas centre.
        const glm::vec2 to = hud && hud->powerGroup ? glm::vec2(hud->powerGroup->position()) : from;
        UIManager::GetInstance().ShowMoveProp(from, to, PathData::Img_DNA, kBoxIcons, [boxRef] {
            if (boxRef) boxRef->SetActive(false);   // for good: nothing shows it again
            // The level is read when the icons' callback runs, not at the touch, so a level gained
            // in between counts.
            const int n = BoxCoinCount(DataManager::GetInstance().gameData.playerData.Level);
            DataManager::GetInstance().UpdateCoins(n);
            UIManager::GetInstance().ShowToast(TrFormat("toast.genes", {{"n", std::to_string(n)}}));
        });
    });
}

void TriggerArea::OfferBody(BaseEnemy* body) {
    PlayerCtrl* player = Player();
    // The body is null when the tagged object has no BaseEnemy on itself or its parents. A
    // devoured one is refused here, which covers both enter and stay.
    if (!body || !player || IsDevoured(body)) return;
    MaterialUtils& outlines = MaterialUtils::GetInstance();
    // Clearing before adding keeps the mark on one target when an offer replaces another.
    outlines.RemoveAllOutline();
    outlines.AddOutline(OutlinedPartOf(body));
    SetEatBtn(true);
    player->currentEnemy = body;
}

void TriggerArea::OfferProp(PropCtrl* prop) {
    PlayerCtrl* player = Player();
    if (!prop || !player) return;
    MaterialUtils::GetInstance().RemoveAllOutline();
    SetEatBtn(true);
    player->currentProp = prop;
    prop->ShowOutLine();
}

void TriggerArea::TakePickUp(eng::GameObject* pickUp) {
    SoundManager::GetInstance().PlaySound(PathData::Sound_EatProp, 1.f, false, nullptr);
    if (PlayerCtrl* player = Player()) {
        const std::string& name = pickUp->name;
        // Matched by substring, so extra text around the key in the object's name does no harm. A
        // name with none of the four keys has no effect on the player, yet the pick-up still
        // sounds, vanishes and comes back.
        if (Contains(name, "AtkProp")) BoostAtk(*player);
        else if (Contains(name, "DefenseProp")) BoostDefense(*player);
        else if (Contains(name, "HpProp")) HealFromPickUp(*player);
        else if (Contains(name, "ExProp")) ExpFromPickUp(*player);
    }
    pickUp->SetActive(false);
    eng::Ref<eng::GameObject> pickUpRef = pickUp;
    CommonManager::GetInstance().StartTimer(kPickUpReturnTime, eng::Listener<>::Of(pickUp, [pickUpRef] {
                                                if (pickUpRef) pickUpRef->SetActive(true);
                                            }));
}

// ---- pick-ups

void TriggerArea::BoostAtk(PlayerCtrl& player) {
    player.GetBuffEffect(PathData::Pre_AtkEffect);
    // Taken from the present value, so boosts compound: 25 gives 7 (7.5 floored) and makes 32, and
    // a second pick-up then gives 9 and makes 41. As each timer takes back its own captured
    // amount, 41 falls to 34 and then to 25 again.
    const int a = FloorTenths(player.atkValue, 3);
    player.atkValue += a;
    // Running total of the boosts contained in atkValue; the two must change together, here and in
    // the timer.
    player.atkBoost += a;
    UIManager::GetInstance().ShowToast(Tr("toast.atkUp"));
    // Each boost takes back its own amount, unless the kind's values were rebuilt meanwhile
    // (an evolution, a new start): the boost went with the values it was added to.
    const std::uint64_t session = player.statsSession;
    eng::Ref<PlayerCtrl> ref = &player;
    CommonManager::GetInstance().StartTimer(kBoostTime, eng::Listener<>::Of(&player, [ref, session, a] {
                                                if (!ref) return;
                                                if (ref->statsSession != session) {
                                                    eng::Log::Info(kModule, "已进化");
                                                    return;
                                                }
                                                ref->atkValue -= a;
                                                ref->atkBoost -= a;
                                            }));
}

void TriggerArea::BoostDefense(PlayerCtrl& player) {
    player.GetBuffEffect(PathData::Pre_DefenseEffect);
    // The amount is whole even where the defense is not: 12.5 gives 3.75, floored to 3. The timer
    // subtracts this captured amount rather than working out a share of the boosted value, which
    // would be larger.
    const auto a = static_cast<float>(FloorTenths(player.defense, 3));
    player.defense += a;
    player.defenseBoost += a;
    UIManager::GetInstance().ShowToast(Tr("toast.defenseUp"));
    const std::uint64_t session = player.statsSession;
    eng::Ref<PlayerCtrl> ref = &player;
    CommonManager::GetInstance().StartTimer(kBoostTime, eng::Listener<>::Of(&player, [ref, session, a] {
                                                if (!ref) return;
                                                // A changed session means defense was rebuilt
                                                // without this amount, so subtracting it would leave
                                                // the creature below its proper value.
                                                if (ref->statsSession != session) {
                                                    eng::Log::Info(kModule, "已进化");
                                                    return;
                                                }
                                                ref->defense -= a;
                                                ref->defenseBoost -= a;
                                            }));
}

void TriggerArea::HealFromPickUp(PlayerCtrl& player) {
    player.GetBuffEffect(PathData::Pre_RecoveryEffect);
    const MonsterData* row = RowOf(player.monsterType);
    // The effect has already been asked for by now, so a kind without a row gets the effect but
    // neither health nor toast.
    if (!row) return;
    // A share of the kind's table health, not of the boosted maximum.
    const int h = FloorTenths(row->hp, 3);
    player.SetHP(h, true);
    // Shows the amount handed to SetHP, not the change in health that came of it.
    UIManager::GetInstance().ShowToast(TrFormat("toast.hp", {{"n", std::to_string(h)}}));
}

void TriggerArea::ExpFromPickUp(PlayerCtrl& player) {
    player.GetBuffEffect(PathData::Pre_ExpEffect);
    const MonsterData* row = RowOf(player.monsterType);
    if (!row) return;
    // Half a level step of the current kind.
    const int x = FloorTenths(row->ex, 5);
    player.UpdateExp(x);
    UIManager::GetInstance().ShowToast(TrFormat("toast.exp", {{"n", std::to_string(x)}}));
}

// ---- helpers

PlayerCtrl* TriggerArea::Player() {
    // Components of one object may be built in any order: look again if Awake came first.
    if (!playerCtrl) playerCtrl = GetComponent<PlayerCtrl>();
    // Still null if the object has no PlayerCtrl, so callers must test it.
    return playerCtrl.Get();
}

bool TriggerArea::IsOpening(const eng::GameObject* box) const {
    // Compares the objects themselves, not their names, so a second box can be opened while the
    // first is still paying out.
    return std::any_of(openingBoxes.begin(), openingBoxes.end(),
                       [box](const eng::Ref<eng::GameObject>& b) { return b.Get() == box; });
}

// Reads the button's own flag, so it counts as showing even while a parent hides it.
bool TriggerArea::IsShowing(const eng::Ref<eng::GameObject>& btn) { return btn && btn->activeSelf(); }

bool TriggerArea::IsUpBtnShowing() {
    GameView* hud = Hud();
    // False without a HUD, so a missing HUD does not block offers.
    return hud && IsShowing(hud->upBtn);
}

bool TriggerArea::IsEatBtnShowing() {
    GameView* hud = Hud();
    return hud && IsShowing(hud->eatBtn);
}

void TriggerArea::SetEatBtn(bool isShow) {
    GameView* hud = Hud();
    // Without a HUD this does nothing, while the callers still set or clear the player's target.
    if (hud && hud->eatBtn) hud->eatBtn->SetActive(isShow);
}

// The collider may sit on a child of the enemy, so the search goes up through the parents.
BaseEnemy* TriggerArea::BodyOf(eng::GameObject* go) { return go->GetComponentInParent<BaseEnemy>(); }
