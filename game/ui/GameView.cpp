/*
 * Draws the HUD from the saved game and passes its buttons and keys on to the creature. The first
 * enabling registers a per-frame listener and a states listener, which stay until the view is
 * destroyed, and OnShow then draws everything once. From there a states event redraws the one bar
 * it names, while the level and the segments change only when their own methods are called. The
 * per-frame listener polls the player for the rampage countdown and the grab button, and times the
 * calm needed before owed cards are dealt. The player is fetched anew and tested at each use,
 * since there may be none.
 */
#include "game/ui/GameView.h"

#include <cmath>
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/VirtualJoystick.h"
#include "engine/core/Registry.h"
#include "engine/tween/PresentationTweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/framework/EventManager.h"
#include "game/framework/MonoManager.h"
#include "game/player/CameraControls.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/MapCtrl.h"
#include "game/ui/MapView.h"
#include "game/ui/MonsterMsgCtrl.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(GameView)
    .Field("hpText", &GameView::hpText)
    .Field("moistrueText", &GameView::moistrueText)
    .Field("hungryText", &GameView::hungryText)
    .Field("lvText", &GameView::lvText)
    .Field("hpImgValue", &GameView::hpImgValue)
    .Field("moistrueValue", &GameView::moistrueValue)
    .Field("hungryValue", &GameView::hungryValue)
    .Field("exGroup", &GameView::exGroup)
    .Field("powerGroup", &GameView::powerGroup)
    .Field("mapCtrl", &GameView::mapCtrl)
    .Field("monsterMsgCtrl", &GameView::monsterMsgCtrl)
    .Field("runEffect", &GameView::runEffect)
    .Field("eatBtn", &GameView::eatBtn)
    .Field("upBtn", &GameView::upBtn)
    .Field("cameraControls", &GameView::cameraControls)
    .Field("handBtn", &GameView::handBtn)
    .Field("rampageTime", &GameView::rampageTime);

namespace {

// Adding and removing both build their listener here, so the removal names the same object and
// method that were registered.
eng::Listener<StatesValue> StatesListener(GameView* view) {
    return eng::Listener<StatesValue>::Of(view, &GameView::UpdateStatesValue);
}

void SetActive(const eng::Ref<eng::GameObject>& go, bool isActive) {
    if (go) go->SetActive(isActive);
}

}  // namespace

void GameView::OnEnable() {
    // Set up on the first enabling, which comes before the show callback and OnShow: the
    // buttons are hidden first so that OnShow can bring up upBtn for a full row.
    if (hasSetUp) return;
    // Also tells OnDestroy that there are listeners to take back; a view that was never enabled
    // has none.
    hasSetUp = true;
    if (eng::GameObject* camera = eng::GameObject::Find("Camera")) {
        cameraControls = camera->GetComponent<CameraControls>();
    }
    // The joystick is handed to the player from here; with no "Joystick" object in the scene the
    // player gets a null one.
    if (PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) {
        eng::GameObject* stick = eng::GameObject::Find("Joystick");
        player->joystick = stick ? stick->GetComponent<eng::VirtualJoystick>() : nullptr;
    }
    SetActive(eatBtn, false);
    SetActive(upBtn, false);
    // Neither listener is tied to disabling: they are added once here and removed in OnDestroy, so
    // hiding and showing the HUD cannot register them twice.
    MonoManager::GetInstance().AddUpdateListener(eng::Listener<>::Of(this, &GameView::KeyboardShortcuts));
    EventManager::GetInstance().AddEventListener<StatesValue>(PathData::Event_UpdateStatesValue, StatesListener(this));
}

void GameView::OnDestroy() {
    BaseView::OnDestroy();
    if (!hasSetUp) return;
    // Each manager is tested by itself, because at teardown either may already be gone and
    // GetInstance must not be called on it then.
    if (MonoManager::HasInstance()) {
        MonoManager::GetInstance().RemoveUpdateListener(eng::Listener<>::Of(this, &GameView::KeyboardShortcuts));
    }
    if (!EventManager::HasInstance()) return;
    EventManager::GetInstance().RemoveEventListener<StatesValue>(PathData::Event_UpdateStatesValue,
                                                                 StatesListener(this));
}

void GameView::OnShow() { InitView(); }

// SetExGroup has to run before UpdateExGroup: it empties the segments and picks how many show, and
// the second call then fills them. In the other order the fills would be wiped.
void GameView::InitView() {
    UpdateLvText();
    SetExGroup();
    UpdateExGroup();
    UpdateStatesValue(StatesValue::HP);
    UpdateStatesValue(StatesValue::Moistrue);
    UpdateStatesValue(StatesValue::Hungry);
}

// Moisture and hunger jump to their new value at once, while health glides there and its caption
// follows at the end. A missing image or text is skipped.
void GameView::UpdateStatesValue(StatesValue states) {
    const PlayerData& player = DataManager::GetInstance().gameData.playerData;
    switch (states) {
    case StatesValue::HP: {
        if (!hpImgValue) return;
        // Before the creature's stats exist maxHP is 0: an empty bar, not a division by zero.
        const float fill = player.maxHP > 0 ? static_cast<float>(player.HP) / static_cast<float>(player.maxHP) : 0.f;
        eng::Ref<eng::Text> caption = hpText;
        // The tween runs on real time, so the bar moves even while the game is paused. The
        // callback holds the caption rather than the view and reads the health again when it ends,
        // so the numbers are those of that moment, not of the start.
        eng::DoFillAmount(hpImgValue.Get(), fill, kHpTweenTime).SetUpdate(true).OnComplete([caption] {
            if (!caption) return;
            const PlayerData& now = DataManager::GetInstance().gameData.playerData;
            caption->SetText(std::to_string(now.HP) + "/" + std::to_string(now.maxHP));
        });
        break;
    }
    case StatesValue::Moistrue:
        // Moisture and hunger are stored as 0 to 100: 37 gives a fill of 0.37 and the caption
        // "37/100".
        if (moistrueValue) moistrueValue->SetFillAmount(static_cast<float>(player.moistrue) / 100.f);
        if (moistrueText) moistrueText->SetText(std::to_string(player.moistrue) + "/" + "100");
        break;
    case StatesValue::Hungry:
        if (hungryValue) hungryValue->SetFillAmount(static_cast<float>(player.hungry) / 100.f);
        if (hungryText) hungryText->SetText(std::to_string(player.hungry) + "/" + "100");
        break;
    }
}

void GameView::UpdateLvText() {
    if (lvText) lvText->SetText(std::to_string(DataManager::GetInstance().gameData.playerData.Level));
}

void GameView::SetExGroup() {
    const MonsterData* row = CurrentRow();
    if (!row || !exGroup) return;
    const bool isLast = IsLastKind();
    eng::Transform* group = exGroup->transform();
    // Runs over the children that exist, so a row asking for more steps than the group has
    // segments shows them all and no more.
    for (int i = 0; i < group->childCount(); ++i) {
        eng::GameObject* segment = group->GetChild(i)->gameObject();
        eng::Image* fill = SegmentFill(i);
        if (i < row->upLevel) {
            if (fill) fill->SetFillAmount(0.f);
            segment->SetActive(true);
        } else {
            segment->SetActive(false);
        }
        // Comes after the emptying above, so that for the last kind, which has nothing left to
        // grow into, the shown segments end up full.
        if (isLast && fill) fill->SetFillAmount(1.f);
    }
}

// The first `ex` points fill nothing; the segments count what lies beyond them. With ex 100, four
// segments and 350 points, rest starts at 250 and full is 2: two segments are full, the third gets
// 50/100 = 0.5 and the fourth -0.5, which shows empty.
void GameView::UpdateExGroup() {
    const MonsterData* row = CurrentRow();
    if (!row || !exGroup || IsLastKind()) return;
    const int e = row->ex;
    int rest = DataManager::GetInstance().gameData.playerData.exValue - e;
    // A row with ex 0 counts as no full segment, which avoids an integer division by zero.
    const int full = e != 0 ? rest / e : 0;
    for (int i = 0; i < row->upLevel; ++i) {
        eng::Image* fill = SegmentFill(i);
        if (i < full) {
            if (fill) fill->SetFillAmount(1.f);
            // Depends on the count alone, so upBtn comes up even if the last segment has no image.
            // Nothing here hides it again; OnClick does that.
            if (i == row->upLevel - 1) {
                SetActive(upBtn, true);
                SetActive(eatBtn, false);
            }
        } else if (fill) {
            // Negative for the segments past the partly filled one: they show empty.
            fill->SetFillAmount(e != 0 ? static_cast<float>(rest) / static_cast<float>(e) : 0.f);
        }
        // Takes off one segment's worth each turn, so at the first segment that isn't full `rest`
        // is exactly the part left over for it.
        rest -= e;
    }
}

void GameView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    // Buttons are told apart by their object's name, so renaming one in the layout cuts it off
    // from its action here.
    const std::string& name = btn->name;
    PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
    if (name == "atkBtn") {
        if (player) player->Atk();
    } else if (name == "eatBtn") {
        if (player) player->Eat();
    } else if (name == "upBtn") {
        if (player) player->Upgrade();
        SetActive(upBtn, false);
    } else if (name == "speedBtn") {
        if (player) player->AddSpeed();
    } else if (name == "exBtn") {
        // A watched video pays one segment's worth of the kind the creature is when it ends;
        // one closed early or not available pays nothing.
        eng::Ref<GameView> self = this;
        // The video ends some time later, when the HUD may be gone, so the reference is tested
        // before use.
        ADTransferManager::GetInstance().ShowVideo([self] {
            if (self) self->GrantVideoExp();
        });
    } else if (name == "Map") {
        UIManager::GetInstance().ShowView<MapView>(PathData::View_MapView,
                                                   [](MapView* view) { view->UpdatePlayerPos(); });
    } else if (name == "handBtn") {
        if (player) player->Grab();
    } else if (name == "setBtn") {
        UIManager::GetInstance().ShowView<BaseView>(PathData::View_SetView);
    } else if (name == "shopBtn") {
        UIManager::GetInstance().ShowView<BaseView>(PathData::View_ShopView);
    } else if (name == "rampageBtn") {
        UIManager::GetInstance().ShowView<BaseView>(PathData::View_RampagefView);
    } else if (name == "addBtn") {
        // Only the landing point is captured, so the reward is paid even if this view has gone by
        // then.
        eng::Ref<eng::Transform> target = powerGroup;
        ADTransferManager::GetInstance().ShowVideo([target] { VideoCoinReward(target.Get()); });
    }
}

void GameView::OnDrag(eng::PointerEventData& data) {
    // Not while the rampage's follow camera has the view.
    if (cameraControls && cameraControls->enabled()) cameraControls->RotateCamera(data.pointerId);
}

void GameView::KeyboardShortcuts() {
    // These two come before the player test because they must also run without a creature: the
    // countdown is cleared and the calm time starts over.
    UpdateLiveButtons();
    DealOwedCards();
    PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
    if (!player) return;
    // Releasing Shift wins over a held A, so that frame does not attack.
    if (eng::Input::GetKeyUp(eng::KeyCode::LeftShift)) {
        player->AddSpeed();
    } else if (eng::Input::GetKey(eng::KeyCode::A)) {
        player->Atk();
    }
}

void GameView::UpdateLiveButtons() {
    PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
    if (rampageTime) {
        const float left = player ? player->rampageLeft : 0.f;
        // Rounded up, so 2.1 seconds left reads as 3 and the caption empties only when the time is
        // really over.
        const std::string caption = left > 0.f ? TrFormat("gameView.seconds", {{"n", std::to_string(static_cast<int>(std::ceil(left)))}}) : "";
        // This runs every frame, so the text is set only when it differs.
        if (rampageTime->text != caption) rampageTime->SetText(caption);
    }
    if (handBtn) {
        // The later kinds have the hand; it lights up while something stands within its reach.
        const bool hasHand = DataManager::GetInstance().gameData.playerData.modelType >= PlayerCtrl::kGrabFirstKind;
        if (handBtn->activeSelf() != hasHand) handBtn->SetActive(hasHand);
        if (auto* button = handBtn->GetComponent<eng::Button>()) button->SetInteractable(player && player->CanGrab());
    }
}

void GameView::GrantVideoExp() {
    PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
    const MonsterData* row = CurrentRow();
    if (player && row) player->UpdateExp(row->ex);
}

void GameView::DealOwedCards() {
    UIManager& ui = UIManager::GetInstance();
    if (ui.owedBuffLevel <= 0) return;
    if (DataManager::GetInstance().gameData.playerData.Level < ui.owedBuffLevel) {
        eng::Log::Info("GameView", eng::Str("the cards owed for level ", ui.owedBuffLevel,
                                            " are dropped: the creature is below that level again"));
        ui.owedBuffLevel = 0;
        owedCardsCalm = 0.f;
        return;
    }
    const PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get();
    const eng::EventSystem* events = ui.EventSystem ? ui.EventSystem->GetComponent<eng::EventSystem>() : nullptr;
    // Touches off means something is being shown (a level-up, the evolution, a dialog's opening).
    const bool isCalm = player && player->playerState != States::Die && !player->isUp && !player->isUpgrade &&
                        GameManager::GetInstance()->CheckGameState(GameState::Play) && events && events->enabled() &&
                        ui.IsOnlyViewOpen(gameObject()->name);
    // Any interruption throws away the time gathered so far: the calm has to last kOwedCardsDelay
    // without a break.
    if (!isCalm) {
        owedCardsCalm = 0.f;
        return;
    }
    owedCardsCalm += eng::Time::unscaledDeltaTime();
    if (owedCardsCalm < kOwedCardsDelay) return;
    owedCardsCalm = 0.f;
    // The debt is cleared before the view opens, so the next frame does not deal the same cards
    // again.
    ui.owedBuffLevel = 0;
    ui.ShowView<BaseView>(PathData::View_BuffView);
}

// The integer division comes first and drops the units: levels below 10 pay 300, level 10 pays
// 600, and level 25 gives 2 * 300 + 300 = 900.
int GameView::VideoCoinCount(int level) { return level / 10 * 300 + 300; }

void GameView::VideoCoinReward(const eng::Transform* target) {
    // The amount is fixed before the icons fly, so a level gained meanwhile changes neither the
    // payment nor the toast.
    const int n = VideoCoinCount(DataManager::GetInstance().gameData.playerData.Level);
    // The middle of the canvas is also the landing point when there is no target, so the genes are
    // still paid.
    const glm::vec2 from = GameManager::GetInstance()->canvasSize * 0.5f;
    // The counter's position now: the icons fly to where it is when the reward starts.
    const glm::vec2 to = target ? glm::vec2(target->position()) : from;
    UIManager::GetInstance().ShowMoveProp(from, to, PathData::Img_DNA, kVideoCoinIcons, [n] {
        DataManager::GetInstance().UpdateCoins(n);
        UIManager::GetInstance().ShowToast(TrFormat("toast.genes", {{"n", std::to_string(n)}}));
    });
}

// The saved kind is used as the row index, so the table's order matters. Callers must test for
// nullptr.
const MonsterData* GameView::CurrentRow() const {
    const auto& rows = JsonConfigData::monsterData;
    const int kind = DataManager::GetInstance().gameData.playerData.modelType;
    if (kind < 0 || kind >= static_cast<int>(rows.size())) {
        eng::Log::Error("GameView", eng::Str("the saved creature kind ", kind, " has no row in the monster table (",
                                             rows.size(), " rows): the segments are left as they are"));
        return nullptr;
    }
    return &rows[static_cast<std::size_t>(kind)];
}

// Compares with the type stored in the last row, not with its index. An empty table has no last
// kind, and testing that first keeps back() from being called on it.
bool GameView::IsLastKind() const {
    const auto& rows = JsonConfigData::monsterData;
    return !rows.empty() &&
           static_cast<int>(rows.back().monsterType) == DataManager::GetInstance().gameData.playerData.modelType;
}

// Gives nullptr for an index past the group's children or a segment without a child, which lets
// UpdateExGroup count up to upLevel without checking how many segments exist.
eng::Image* GameView::SegmentFill(int index) const {
    eng::Transform* group = exGroup ? exGroup->transform() : nullptr;
    if (!group || index < 0 || index >= group->childCount()) return nullptr;
    eng::Transform* segment = group->GetChild(index);
    if (segment->childCount() == 0) return nullptr;
    return segment->GetChild(0)->gameObject()->GetComponent<eng::Image>();
}
