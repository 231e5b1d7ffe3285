/*
 * Runs the settings dialog over the stopped game. OnShow copies the saved choices into the
 * switches; a switch that changes, there or by a tap, arrives in OnValueChanged by name and is
 * passed on to the sound manager or the saved data. Buttons arrive in OnClick, also by name, so
 * the names in the code have to match the template's objects. The controller panel is the one part
 * built in code: the first showing creates it, and OnLanguageChanged rewrites its text.
 */
#include "game/ui/SetView.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/ads/ADTransferManager.h"
#include "game/core/DataManager.h"
#include "game/core/GameManager.h"
#include "game/core/LangManager.h"
#include "game/core/PathData.h"
#include "game/framework/SoundManager.h"
#include "game/ui/CaptionKey.h"
#include "game/ui/PadCtrl.h"
#include "game/ui/StartView.h"
#include "game/ui/UIManager.h"

// Nothing in this class assigns these refs; they are filled from outside, so OnShow tests each
// toggle before using it.
ENG_REGISTER_COMPONENT(SetView)
    .Field("blackBg", &SetView::blackBg)
    .Field("view", &SetView::view)
    .Field("musicToggle", &SetView::musicToggle)
    .Field("soundToggle", &SetView::soundToggle)
    .Field("shakeToggle", &SetView::shakeToggle)
    .Field("fps30Toggle", &SetView::fps30Toggle)
    .Field("fps60Toggle", &SetView::fps60Toggle)
    .Field("langZhToggle", &SetView::langZhToggle)
    .Field("langEnToggle", &SetView::langEnToggle);

void SetView::OnEnable() { ADTransferManager::GetInstance().ShowInterstitial(); }

void SetView::OnShow() {
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    NormalShowAction(blackBg.Get(), view.Get());
    // Set as a player would set them: a switch that differs from the template reports its
    // change like a tap.
    const GameData& saved = DataManager::GetInstance().gameData;
    if (musicToggle) musicToggle->SetIsOn(saved.isPlayMusic);
    if (soundToggle) soundToggle->SetIsOn(saved.isPlaySound);
    if (shakeToggle) shakeToggle->SetIsOn(saved.isShake);
    // Their group turns the other one off.
    const eng::Ref<eng::Toggle>& rate = saved.frameRate == GameData::kLowFrameRate ? fps30Toggle : fps60Toggle;
    // Only the chosen toggle is switched on. A saved rate other than kLowFrameRate picks the 60
    // toggle, so an unexpected value still leaves one choice on.
    if (rate) rate->SetIsOn(true);
    const eng::Ref<eng::Toggle>& language =
        LangManager::GetInstance().Current() == Language::English ? langEnToggle : langZhToggle;
    if (language) language->SetIsOn(true);
    // The credit starts hidden again on every opening.
    for (const char* name : {"logoBtn_2", "logoBtn_3", "logoBtn_4", "logo"}) {
        // A missing part is logged by Part and skipped, and the remaining ones are still hidden.
        // "logoBtn_1" is not in the list because it is the first mark to tap.
        if (eng::GameObject* part = Part(name)) part->SetActive(false);
    }
    ShowPadMapping();
}

// Builds the panel at most once per view: it looks for its own child by name first, so a repeated
// OnShow does not stack a second one.
void SetView::ShowPadMapping() {
    if (transform()->Find(kPadMapName)) return;
    // A panel beside the dialog, on the right of the screen, over the HUD's buttons.
    eng::GameObject* panel = eng::GameObject::Create(kPadMapName, true);
    panel->transform()->SetParent(transform(), false);
    eng::RectTransform* rect = panel->transform()->asRect();
    // Anchor and pivot both sit at the middle of the right edge, so the panel's right side lies 24
    // units inside the root's and its left side 424 units in (24 + 400), whatever the screen
    // width.
    rect->SetAnchorMin({1.f, 0.5f});
    rect->SetAnchorMax({1.f, 0.5f});
    rect->SetPivot({1.f, 0.5f});
    rect->SetAnchoredPosition({-24.f, 0.f});
    rect->SetSizeDelta({400.f, 660.f});
    auto* bg = panel->AddComponent<eng::Image>();
    bg->color = {0.07f, 0.09f, 0.13f, 0.95f};
    bg->cornerRadius = 24.f;
    bg->raycastTarget = false;

    eng::GameObject* caption = eng::GameObject::Create("Label", true);
    caption->transform()->SetParent(panel->transform(), false);
    eng::RectTransform* area = caption->transform()->asRect();
    // Stretched over the panel with margins of 30 on the left and 20 on the other sides, which
    // leaves 350 × 620 of the 400 × 660 for the text.
    area->SetAnchorMin({0.f, 0.f});
    area->SetAnchorMax({1.f, 1.f});
    area->SetOffsetMin({30.f, 20.f});
    area->SetOffsetMax({-20.f, -20.f});
    auto* text = caption->AddComponent<eng::Text>();
    text->fontSize = 30;
    text->alignment = eng::TextAnchor::MiddleLeft;
    text->SetText(PadCtrl::MappingText());
}

// The marks form a chain: each tap uncovers the next one, and the fourth uncovers the logo and
// changes the caption of the back button. That button keeps its object name, so it still leads to
// BackToStart.
void SetView::OnClick(eng::GameObject* btn) {
    BaseView::OnClick(btn);
    const std::string& name = btn->name;
    if (name == "closeBtn") {
        UIManager::GetInstance().HideView(gameObject()->name);
    } else if (name == "backBtn") {
        BackToStart();
    } else if (name == "logoBtn_1") {
        ShowPart("logoBtn_2");
    } else if (name == "logoBtn_2") {
        ShowPart("logoBtn_3");
    } else if (name == "logoBtn_3") {
        ShowPart("logoBtn_4");
    } else if (name == "logoBtn_4") {
        ShowPart("logo");
        ShowCredit();
    }
}

// The paired toggles count only when switched on. Going from 30 to 60 turns fps30Toggle off and
// fps60Toggle on; without the test on `value` the one going off would store its own rate too, and
// the order of the two reports would decide which is kept.
void SetView::OnValueChanged(const std::string& toggleName, bool value) {
    BaseView::OnValueChanged(toggleName, value);
    if (toggleName == "musicToggle") {
        SoundManager::GetInstance().ChangeMusicState(value);
    } else if (toggleName == "soundToggle") {
        SoundManager::GetInstance().ChangeSoundState(value);
    } else if (toggleName == "shakeToggle") {
        eng::Log::Info("SetView", std::string("shake ") + (value ? "on" : "off"));
        DataManager::GetInstance().SetShake(value);
    } else if (value && toggleName == "fps30Toggle") {
        DataManager::GetInstance().SetFrameRate(GameData::kLowFrameRate);
    } else if (value && toggleName == "fps60Toggle") {
        DataManager::GetInstance().SetFrameRate(GameData::kHighFrameRate);
    } else if (value && toggleName == "langZhToggle") {
        DataManager::GetInstance().SetLanguage(Language::Chinese);
    } else if (value && toggleName == "langEnToggle") {
        DataManager::GetInstance().SetLanguage(Language::English);
    }
}

// The panel's text is set directly and not through a key, so it has to be fetched again here. The
// lookups use the names ShowPadMapping gave, and each is checked because the panel exists only
// after a first showing.
void SetView::OnLanguageChanged() {
    if (eng::Transform* map = transform()->Find(kPadMapName)) {
        if (eng::Transform* label = map->Find("Label")) {
            if (auto* text = label->gameObject()->GetComponent<eng::Text>()) text->SetText(PadCtrl::MappingText());
        }
    }
}

void SetView::OnHide() {
    BaseView::OnHide();
    NormalHideAction(blackBg.Get(), view.Get());
}

void SetView::BackToStart() {
    UIManager& ui = UIManager::GetInstance();
    ui.HideView(gameObject()->name);   // the world runs again
    ui.ShowView<StartView>(PathData::View_StartView);
    GameManager* manager = GameManager::GetInstance();
    manager->BackMain();
    // Written after BackMain, so that preState ends as Play whatever BackMain left in it.
    manager->preState = GameState::Play;
}

// Logs a missing name itself, so callers need only skip the nullptr.
eng::GameObject* SetView::Part(const char* name) const {
    eng::Transform* t = transform()->Find(name);
    if (!t) eng::Log::Error("SetView", std::string("the template has no \"") + name + "\" under its root");
    return t ? t->gameObject() : nullptr;
}

void SetView::ShowPart(const char* name) const {
    if (eng::GameObject* part = Part(name)) part->SetActive(true);
}

// Reaches the caption by position: "setBg/backBtn" under `view`, then that button's first child.
// Moving the text to another place among the children ends in the error below and leaves the
// caption as it was.
void SetView::ShowCredit() const {
    eng::Transform* back = view ? view->transform()->Find("setBg/backBtn") : nullptr;
    // The child count is checked before GetChild(0), so a button without children ends in the
    // error message.
    eng::Text* caption = back && back->childCount() > 0 ? back->GetChild(0)->gameObject()->GetComponent<eng::Text>() : nullptr;
    if (!caption) {
        eng::Log::Error("SetView", "no caption to credit: the back button is \"view/setBg/backBtn\" with a text as its first child");
        return;
    }
    // Through its key, so the credit follows a change of language too.
    if (auto* key = caption->gameObject()->GetComponent<CaptionKey>()) {
        key->SetKey("setView.credit");
    } else {
        caption->SetText(Tr("setView.credit"));
    }
}
