/*
 * Drives the screen where a monster kind is previewed, unlocked and started with. selectIndex is
 * the shared state: the list items and the up and down buttons change it and call UpdateList,
 * which redraws the highlight, figures, buttons and preview from it. The list is filled by a timer
 * after the opening, so the first redraw comes from CreateItems. Preview models load
 * asynchronously under a scene camera whose texture the view displays, and modelRequest tells the
 * current load from stale ones. StartGame records the choice and hands over to GameCtrl.
 */
#include "game/ui/ChoseView.h"

#include <cstdio>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/animation/Animator.h"
#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameCtrl.h"
#include "game/core/GameManager.h"
#include "game/core/JsonConfigData.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/enemy/AnimEvent.h"
#include "game/enemy/Monster.h"
#include "game/framework/CommonManager.h"
#include "game/framework/ResManager.h"
#include "game/player/PlayerCtrl.h"
#include "game/ui/GameView.h"
#include "game/ui/UIManager.h"

ENG_REGISTER_COMPONENT(ChoseView)
    .Field("blackBg", &ChoseView::blackBg)
    .Field("view", &ChoseView::view)
    .Field("list", &ChoseView::list)
    .Field("monsterName", &ChoseView::monsterName)
    .Field("atkValue", &ChoseView::atkValue)
    .Field("speedValue", &ChoseView::speedValue)
    .Field("hpValue", &ChoseView::hpValue)
    .Field("rawImage", &ChoseView::rawImage)
    .Field("startBtn", &ChoseView::startBtn)
    .Field("buyBtn", &ChoseView::buyBtn)
    .Field("videoBtn", &ChoseView::videoBtn);

namespace {

constexpr const char* kLog = "ChoseView";
constexpr const char* kPreviewCamera = "monsterCamera";
constexpr const char* kModelPrefix = "Prefabs/Monster/";

// A reference into the live game data: writes through it change the record itself, and reach
// storage with the next save.
PlayerData& SavedPlayer() { return DataManager::GetInstance().gameData.playerData; }

int KindCount() { return static_cast<int>(JsonConfigData::monsterData.size()); }

// The saved list may be shorter than the monster table; a kind beyond its end counts as locked.
bool IsUnlocked(int index) {
    const std::vector<bool>& unlocks = SavedPlayer().monsterUnclock;
    return index >= 0 && index < static_cast<int>(unlocks.size()) && unlocks[static_cast<std::size_t>(index)];
}

void SetActive(eng::Transform* parent, const char* child, bool isActive) {
    if (eng::Transform* t = parent ? parent->Find(child) : nullptr) t->gameObject()->SetActive(isActive);
}

void SetActive(const eng::Ref<eng::GameObject>& go, bool isActive) {
    if (go) go->SetActive(isActive);
}

void SetText(const eng::Ref<eng::Text>& text, std::string value) {
    if (text) text->SetText(std::move(value));
}

// A double as people write it: up to 15 significant digits, no trailing zeros ("2.3", "4").
std::string GeneralDecimal(double value) {
    char buffer[32];
    // Fifteen digits hide the binary rounding of a double: 2.3 prints as "2.3", where 17 digits
    // would give "2.2999999999999998". The longest result fits the 32 characters.
    std::snprintf(buffer, sizeof buffer, "%.15g", value);
    return buffer;
}

// The children of `parent` that are not on their way out, in order.
std::vector<eng::Transform*> LiveChildren(const eng::Transform* parent) {
    std::vector<eng::Transform*> out;
    if (!parent) return out;
    for (eng::Transform* child : parent->children()) {
        // A destroyed child can still be listed under its parent for a while. Skipping it keeps
        // old items out of the count in UpdateList.
        if (!child->gameObject()->isDestroyScheduled()) out.push_back(child);
    }
    return out;
}

void DestroyChildren(const eng::Transform* parent) {
    // Walks the copy made by LiveChildren, so destroying objects cannot disturb the loop.
    for (eng::Transform* child : LiveChildren(parent)) eng::Destroy(child->gameObject());
}

}  // namespace

void ChoseView::OnEnable() { ADTransferManager::GetInstance().ShowInterstitial(); }

void ChoseView::OnShow() { InitView(); }

void ChoseView::OnLanguageChanged() {
    const int n = KindCount();
    // Only the name is rewritten, since the figures read the same in every language. A full
    // UpdateList would also load the preview model again.
    if (selectIndex >= 0 && selectIndex < n) {
        SetText(monsterName, MonsterName(JsonConfigData::monsterData[static_cast<std::size_t>(selectIndex)]));
    }
}

void ChoseView::InitView() {
    choseCamera = eng::GameObject::Find(kPreviewCamera);
    eng::Camera* camera = choseCamera ? choseCamera->GetComponent<eng::Camera>() : nullptr;
    if (camera) {
        camera->SetEnabled(true);
        // The picture shows what the preview camera draws.
        eng::RawImage* picture = rawImage ? rawImage->gameObject()->GetComponent<eng::RawImage>() : nullptr;
        if (picture) picture->SetTexture(camera->targetTexture);
    } else {
        eng::Log::Error(kLog, "no scene object \"monsterCamera\" with a camera: the preview picture stays empty; "
                              "the game scene provides it");
    }
    // Clears the items the list already holds, because CreateItems only appends.
    if (list) DestroyChildren(list.Get());
    CommonManager::GetInstance().StartTimer(kListDelay, eng::Listener<>::Of(this, &ChoseView::CreateItems));
}

void ChoseView::CreateItems() {
    if (!list) {
        eng::Log::Error(kLog, "the view has no list to fill; set its \"list\" in View/ChoseView");
        return;
    }
    const auto& rows = JsonConfigData::monsterData;
    // `y` is the distance from the top of the list to the next item's upper edge. It grows
    // downwards, hence the minus sign when it becomes a position.
    float y = kListPadding;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        eng::GameObject* item = ResManager::GetInstance().Load<eng::GameObject>(PathData::Pre_ChoseItem);
        if (!item) return;  // the loader has named the missing template
        eng::RectTransform* rect = item->GetComponent<eng::RectTransform>();
        item->transform()->SetParent(list.Get(), false);
        if (eng::Transform* icon = item->transform()->Find("icon")) {
            if (auto* image = icon->gameObject()->GetComponent<eng::Image>()) {
                image->SetSprite(ResManager::GetInstance().Load<eng::Sprite>(rows[i].icon));
            }
        }
        // One column from the top, the first kind first.
        if (rect) {
            // Anchors and pivot sit at the top centre, so the position is that of the item's upper
            // edge and does not depend on its height.
            rect->SetAnchorMin(glm::vec2(0.5f, 1.f));
            rect->SetAnchorMax(glm::vec2(0.5f, 1.f));
            rect->SetPivot(glm::vec2(0.5f, 1.f));
            rect->SetAnchoredPosition(glm::vec2(0.f, -y));
            y += rect->sizeDelta().y + kItemSpacing;
        }
        // Straight to the item's own listener: a pick in the list plays no click sound.
        if (auto* button = item->GetComponent<eng::Button>()) {
            // Copied into the listener, so each button keeps the row it was made for.
            const int index = static_cast<int>(i);
            button->onClick.Add(eng::Listener<>::Of(this, [this, index] {
                selectIndex = index;
                UpdateList();
            }));
        }
    }
    // Replaces the spacing after the last item with the bottom padding. With a padding of 10, a
    // spacing of 5 and two items 100 high, say, the items sit at -10 and -115, y leaves the loop
    // at 220 and the list becomes 225 high. An empty table leaves a single padding.
    if (!rows.empty()) y += kListPadding - kItemSpacing;
    list->SetSizeDelta(glm::vec2(list->sizeDelta().x, y));
    // The first drawing of the selection; before this there are no items to highlight.
    UpdateList();
}

void ChoseView::UpdateList() {
    const int n = KindCount();
    // Guards the whole redraw, LoadModel included, which indexes the monster table without a check
    // of its own.
    if (selectIndex < 0 || selectIndex >= n) {
        eng::Log::Error(kLog, eng::Str("the selection ", selectIndex, " has no row in the monster table (", n,
                                       " rows); nothing is shown"));
        return;
    }
    const MonsterData& row = JsonConfigData::monsterData[static_cast<std::size_t>(selectIndex)];

    // Items were created in table order, so counting the live ones gives the row of each. Every
    // item is set, which also removes the previous highlight.
    int i = 0;
    for (eng::Transform* item : LiveChildren(list.Get())) SetActive(item, "select", i++ == selectIndex);

    // The ScrollRect is expected two levels above the list: the list's parent is the viewport, and
    // the viewport's parent scrolls.
    eng::Transform* viewport = list ? list->parent() : nullptr;
    eng::Transform* scrollObject = viewport ? viewport->parent() : nullptr;
    if (auto* scroll = scrollObject ? scrollObject->gameObject()->GetComponent<eng::ScrollRect>() : nullptr) {
        // The first kind at the top (1), the last at the bottom (0).
        const float position = n > 1 ? 1.f - static_cast<float>(selectIndex) / static_cast<float>(n - 1) : 1.f;
        // With five kinds, index 1 gives 1 - 1/4 = 0.75. A single kind stays at 1, which avoids
        // dividing by n - 1 = 0.
        scroll->SetVerticalNormalizedPosition(position);
    }

    SetText(atkValue, std::to_string(row.atkValue));
    SetText(speedValue, GeneralDecimal(row.walkSpeed));
    SetText(hpValue, std::to_string(row.hp));
    SetText(monsterName, MonsterName(row));

    LoadModel();

    const bool isUnlocked = IsUnlocked(selectIndex);
    SetActive(rawImage.Get(), "lock", !isUnlocked);
    SetActive(rawImage.Get(), "unlock", isUnlocked);
    if (buyBtn) {
        if (eng::Transform* count = buyBtn->transform()->Find("buyCount")) {
            if (auto* text = count->gameObject()->GetComponent<eng::Text>()) {
                // The price rises by one step per row and the first kind costs 0. BuyMonster
                // computes the same product, so the two must change together.
                text->SetText(std::to_string(selectIndex * kPricePerKind));
            }
        }
    }
    // Buying and the video are offered for a locked kind, starting for an unlocked one. StartGame
    // relies on this, as it does not look at the lock itself.
    SetActive(buyBtn, !isUnlocked);
    SetActive(videoBtn, !isUnlocked);
    SetActive(startBtn, isUnlocked);
}

void ChoseView::LoadModel() {
    ClearModel();
    // Raised before the camera check, so any load still running becomes stale. If the pick moves
    // on while request 4 is loading, the counter stands at 5 and model 4 is destroyed on arrival.
    const int request = ++modelRequest;
    if (!choseCamera) return;
    const MonsterData& row = JsonConfigData::monsterData[static_cast<std::size_t>(selectIndex)];
    glm::vec3 at(0.f);
    const auto& sundries = JsonConfigData::monsterSundry;
    // Needs both a row for the kind and three numbers in it; otherwise `at` keeps the zero offset.
    if (selectIndex < static_cast<int>(sundries.size()) && sundries[static_cast<std::size_t>(selectIndex)].chosePos.size() >= 3) {
        const std::vector<double>& p = sundries[static_cast<std::size_t>(selectIndex)].chosePos;
        at = glm::vec3(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
    } else {
        eng::Log::Error(kLog, eng::Str("the sundry table has no preview place (chosePos x, y, z) for kind ",
                                       selectIndex, "; the model stands at the camera"));
    }
    // The load may finish after the view is destroyed; the Ref lets the callback find that out.
    eng::Ref<ChoseView> self = this;
    ResManager::GetInstance().LoadAsync<eng::GameObject>(
        kModelPrefix + row.name, [self, request, at](eng::GameObject* model) {
            if (!model) return;  // the loader has said why
            ChoseView* chose = self.Get();
            // A later pick, or the view closing, has made this model stale.
            if (!chose || request != chose->modelRequest || !chose->choseCamera) {
                // The callback receives a finished object, so a stale one has to be destroyed, not
                // merely ignored.
                eng::Destroy(model);
                return;
            }
            // Under the camera, chosePos is an offset in the camera's own space, and ClearModel
            // can find the model as its child.
            model->transform()->SetParent(chose->choseCamera->transform(), false);
            // Switched off so that the monster's own behaviour does not run in the preview.
            if (auto* monster = model->GetComponent<Monster>()) monster->SetEnabled(false);
            // Off the map there is no mesh to walk on, and the preview does not walk anywhere.
            if (auto* agent = model->GetComponent<eng::NavMeshAgent>()) agent->SetEnabled(false);
            model->transform()->SetLocalPosition(at);
            eng::Transform* anim = model->transform()->Find("anim");
            if (!anim) {
                eng::Log::Error(kLog, "'" + model->name + "' has no child \"anim\" with the model's animator");
                return;
            }
            // Set only now that the model is in place; until then curAnim is empty and PlayAnim
            // ignores the animation buttons.
            chose->curAnim = anim->gameObject()->GetComponent<eng::Animator>();
            anim->gameObject()->AddComponent<AnimEvent>();
        });
}

void ChoseView::ClearModel() {
    curAnim.Reset();
    // Removes everything under the preview camera, not just the last model, so no other object may
    // be kept there.
    if (choseCamera) DestroyChildren(choseCamera->transform());
}

// The starting level of a kind is 1 plus the upLevel of every kind before it. With upLevel values
// of 5 and 10 in the first two rows, index 2 starts at 1 + 5 + 10 = 16, and index 0 at 1.
int ChoseView::GetPlayerLV() const {
    if (selectIndex <= 0) return 1;
    const auto& rows = JsonConfigData::monsterData;
    int level = 1;
    for (int i = 0; i < selectIndex && i < static_cast<int>(rows.size()); ++i) {
        level += rows[static_cast<std::size_t>(i)].upLevel;
    }
    return level;
}

void ChoseView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    const std::string& name = btn->name;
    const int n = KindCount();
    if (name == "IdleBtn") {
        PlayAnim("Idle");
    } else if (name == "walkBtn") {
        PlayAnim("Walk");
    } else if (name == "runBtn") {
        PlayAnim("Run");
    } else if (name == "atkBtn") {
        PlayAnim("Atk_1");
    } else if (name == "upBtn") {
        if (n == 0) return;
        // The selection wraps around: with four kinds, up from 0 goes to 3 and down from 3 goes to
        // 0. The empty table is turned away first, since n - 1 would give -1.
        selectIndex = selectIndex <= 0 ? n - 1 : selectIndex - 1;
        UpdateList();
    } else if (name == "downBtn") {
        if (n == 0) return;
        selectIndex = selectIndex >= n - 1 ? 0 : selectIndex + 1;
        UpdateList();
    } else if (name == "buyBtn") {
        BuyMonster();
    } else if (name == "videoBtn") {
        // The kind asked for is the one unlocked, whatever is selected when the video ends.
        eng::Ref<ChoseView> self = this;
        const int index = selectIndex;
        ADTransferManager::GetInstance().ShowVideo([self, index] {
            std::vector<bool>& unlocks = SavedPlayer().monsterUnclock;
            // Grows the list just far enough, the new entries locked. Unlocking index 4 in a list
            // of two makes it five long, with 2 and 3 still false.
            if (index >= static_cast<int>(unlocks.size())) unlocks.resize(static_cast<std::size_t>(index) + 1, false);
            unlocks[static_cast<std::size_t>(index)] = true;
            // Kept at once, like every other change of the saved game.
            DataManager::GetInstance().SaveGameData();
            // The unlock is stored whether or not the view still exists; only the redraw needs it,
            // and that shows the selection of the moment.
            if (self) self->UpdateList();
        });
    } else if (name == "addBtn") {
        eng::Transform* target = view ? view->transform()->Find("top/powerGroup") : nullptr;
        // The target may be destroyed while the video runs; the Ref then yields null where a plain
        // pointer would dangle.
        eng::Ref<eng::Transform> targetRef = target;
        ADTransferManager::GetInstance().ShowVideo([targetRef] { GameView::VideoCoinReward(targetRef.Get()); });
    } else if (name == "startBtn") {
        StartGame();
    } else if (name == "closeBtn") {
        UIManager::GetInstance().HideView(gameObject()->name);
        // Back to the start screen, so the player is never left without one.
        UIManager::GetInstance().ShowView<BaseView>(PathData::View_StartView);
    }
}

void ChoseView::PlayAnim(const std::string& state) {
    // At once and from the start, so a second press plays the clip again.
    if (curAnim) curAnim->Play(state, 0, 0.f);
}

// Having exactly the price is enough. The unlock is written before UpdateCoins because that call
// does the saving; in the other order the genes would be saved as spent without the kind. Too few
// genes bring a toast and, after kAddViewDelay, the coin offer.
void ChoseView::BuyMonster() {
    const int price = selectIndex * kPricePerKind;
    DataManager& data = DataManager::GetInstance();
    if (data.GetCoins() >= price) {
        std::vector<bool>& unlocks = SavedPlayer().monsterUnclock;
        if (selectIndex >= static_cast<int>(unlocks.size())) unlocks.resize(static_cast<std::size_t>(selectIndex) + 1, false);
        unlocks[static_cast<std::size_t>(selectIndex)] = true;
        data.UpdateCoins(-price);  // saves the unlock with the genes
        UpdateList();
        return;
    }
    UIManager::GetInstance().ShowToast(Tr("toast.noGenes"));
    // The offer comes even when the player has left the screen in the meantime.
    CommonManager::GetInstance().StartTimer(kAddViewDelay, eng::Listener<>::Of(&UIManager::GetInstance(), [] {
        UIManager::GetInstance().ShowView<BaseView>(PathData::View_AddView);
    }));
}

void ChoseView::StartGame() {
    // The method goes on using selectIndex after this. That works because OnHide ends in
    // NormalHideAction, which destroys the object only after the closing animation.
    UIManager::GetInstance().HideView(gameObject()->name);
    PlayerData& rec = SavedPlayer();
    // Kind and level are both in the record before the player's model, Restart and the game loop
    // are set going.
    rec.modelType = selectIndex;
    rec.Level = GetPlayerLV();
    if (PlayerCtrl* player = GameManager::GetInstance()->playerCtrl.Get()) {
        player->UpdateModel(static_cast<MonsterType>(selectIndex));
    } else {
        eng::Log::Error(kLog, "start: there is no player controller to give the chosen kind; the scene's \"Player\" carries it");
    }
    DataManager::GetInstance().Restart();
    // The game starts running whatever pauses came and went before: a dialog closed earlier
    // (the coin offer, the settings, the start screen) may have left the stopped state behind.
    GameManager* manager = GameManager::GetInstance();
    if (!manager->CheckGameState(GameState::Play)) manager->SetGameState(GameState::Play);
    manager->IsStopGame(false);
    eng::GameObject* bigScene = eng::GameObject::Find("BigScene");
    GameCtrl* loop = bigScene ? bigScene->GetComponent<GameCtrl>() : nullptr;
    if (!loop) {
        eng::Log::Error(kLog, "start: no \"BigScene\" with a GameCtrl to start the game on");
        // By this point the view is closing and the record is already changed; only the start of
        // the loop is left out.
        return;
    }
    loop->StartGame();
}

void ChoseView::OnHide() {
    if (choseCamera) {
        // The camera belongs to the scene, so it is switched off and not destroyed; InitView finds
        // it by name and enables it at the next opening.
        if (auto* camera = choseCamera->GetComponent<eng::Camera>()) camera->SetEnabled(false);
    }
    // The preview model belongs to the open screen; one still on its way is dropped on arrival.
    ClearModel();
    ++modelRequest;
    // No RecoverState: this screen never paused the world, and exchanging the states here would
    // bring back a pause an earlier dialog had already ended (the game would start frozen).
    NormalHideAction(blackBg.Get(), view.Get());
}
