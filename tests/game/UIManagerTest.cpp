// Views by name: opening (once, also while the first load is on its way), closing, the control
// wiring by object name, the click dispatch, the standard dialog animations and blocked input.

#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/automation/AutomationCommands.h"
#include "engine/core/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCommands.h"
#include "game/ui/UIManager.h"
#include "tests/fixtures/TempAssetRoot.h"
#include "tests/fixtures/game/UiWorld.h"

// A dialog that records what reaches it.
class ProbeView : public BaseView {
public:
    eng::Ref<eng::Image> blackBg;
    eng::Ref<eng::GameObject> view;
    // Call order as seen by the view. It is empty until OnShow, which lets a test tell whether the
    // open callback came first.
    std::vector<std::string> calls;
    // Objects rather than names, so two buttons that share a name can be told apart.
    std::vector<eng::GameObject*> clicked;

    void OnShow() override {
        calls.push_back("show");
        NormalShowAction(blackBg.Get(), view.Get());
    }
    void OnHide() override {
        BaseView::OnHide();
        calls.push_back("hide");
        NormalHideAction(blackBg.Get(), view.Get());
    }
    void OnClick(eng::GameObject* btn) override {
        BaseView::OnClick(btn);
        clicked.push_back(btn);
        // Closes by the object's own name, which works because the instance no longer carries the
        // template's root name but the one it was opened under. The hide starts inside the click
        // dispatch, so the view must outlive this call.
        if (btn->name == "closeBtn") UIManager::GetInstance().HideView(gameObject()->name);
    }
    void OnValueChanged(const std::string& toggleName, bool value) override {
        BaseView::OnValueChanged(toggleName, value);
        calls.push_back(toggleName + (value ? "=on" : "=off"));
    }
};
ENG_REGISTER_COMPONENT(ProbeView).Field("blackBg", &ProbeView::blackBg).Field("view", &ProbeView::view);

class OtherView : public BaseView {};
ENG_REGISTER_COMPONENT(OtherView);

namespace {

using nlohmann::json;
using tarsuvo_test::LogCapture;
using tarsuvo_test::TempAssetRoot;

// The shape feeds the wiring test: two okBtn objects, the second with both a button and a toggle,
// make three controls under one name, and hiddenBtn is inactive when the view opens. The buttons
// in the middle row do not overlap: at 160 wide, the okBtn pair covers -280 to -120 and -80 to 80,
// and closeBtn covers 120 to 280.
constexpr const char* kProbeTemplate = R"({"name":"ProbeTemplate", "rect":{"anchorMin":[0,0],"anchorMax":[1,1]},
 "components":[{"type":"ProbeView","blackBg":{"ref":"bg"},"view":{"ref":"dialog"}}],
 "children":[
  {"name":"bg","rect":{"anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
   "components":[{"type":"Image","color":[0,0,0,1]}]},
  {"name":"dialog","rect":{"sizeDelta":[800,500]},"components":[{"type":"Image"}],
   "children":[
    {"name":"okBtn","rect":{"anchoredPosition":[-200,0],"sizeDelta":[160,100]},"components":[{"type":"Image"},{"type":"Button"}]},
    {"name":"okBtn","rect":{"anchoredPosition":[0,0],"sizeDelta":[160,100]},"components":[{"type":"Image"},{"type":"Button"},{"type":"Toggle"}]},
    {"name":"hiddenBtn","active":false,"rect":{"anchoredPosition":[0,-150],"sizeDelta":[160,100]},"components":[{"type":"Image"},{"type":"Button"}]},
    {"name":"musicToggle","rect":{"anchoredPosition":[200,150],"sizeDelta":[100,100]},"components":[{"type":"Image"},{"type":"Toggle"}]},
    {"name":"closeBtn","rect":{"anchoredPosition":[200,0],"sizeDelta":[160,100]},"components":[{"type":"Image"},{"type":"Button"}]}]}]})";

class UIManagerTest : public tarsuvo_test::UiWorld {
protected:
    UIManagerTest() {
        extra.Write("View/ProbeView.prefab.json", kProbeTemplate);
        eng::Resources::SetRoots({extra.root(), std::string(TARSUVO_SOURCE_DIR) + "/assets"});
        eng::UiCommands::Install(commands, {&world, 60, nullptr});
    }

    // ShowView may return before the load is done, so this runs frames until the view can be
    // looked up. The result is null if that does not happen.
    ProbeView* Open(const std::string& name = "ProbeView") {
        UIManager::GetInstance().ShowView<ProbeView>(name);
        RunUntil([&] { return UIManager::GetInstance().GetView<ProbeView>(name) != nullptr; });
        return UIManager::GetInstance().GetView<ProbeView>(name);
    }
    // Sends the tap as a JSON command line and parses the reply. Callers give value() the default
    // opposite to what they expect, so a reply without "ok" fails the test.
    json Tap(const std::string& name) {
        return json::parse(*commands.ExecuteLine(json{{"cmd", "tap"}, {"name", name}}.dump()));
    }
    int CountObjectsNamed(const std::string& name) {
        int n = 0;
        // The condition adds 0 or 1. Objects already due for destruction are left out, since they
        // may still be listed.
        world.ForEachObject([&](eng::GameObject* go) { n += go->name == name && !go->isDestroyScheduled(); });
        return n;
    }

    TempAssetRoot extra;
    eng::AutomationCommands commands;
};

TEST_F(UIManagerTest, OpensOnceUnderTheCanvasStretchedAndNamedWithCallbackBeforeShow) {
    UIManager& ui = UIManager::GetInstance();
    std::vector<std::string> order;
    int callbacks = 0;
    ui.ShowView<ProbeView>("ProbeView", [&](ProbeView* v) {
        ++callbacks;
        order.push_back(v->calls.empty() ? "callback first" : "show first");
        // The callback is handed the view before it can be looked up by name; it becomes available
        // later in the opening.
        EXPECT_EQ(UIManager::GetInstance().GetView<ProbeView>("ProbeView"), nullptr);
    });
    // A second tap before the first load arrives, and a third once it is open: still one view.
    ui.ShowView<ProbeView>("ProbeView", [&](ProbeView*) { ++callbacks; });
    EXPECT_TRUE(ui.IsViewOpenOrLoading("ProbeView"));
    RunUntil([&] { return ui.GetView<ProbeView>("ProbeView") != nullptr; });
    ui.ShowView<ProbeView>("ProbeView", [&](ProbeView*) { ++callbacks; });
    // Leaves time for a second load to arrive, if one had been started, before the counts are
    // taken.
    RunFor(0.3);

    // The callbacks of the repeated calls are dropped, not queued.
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(order, std::vector<std::string>{"callback first"});
    EXPECT_EQ(CountObjectsNamed("ProbeView"), 1);
    ProbeView* view = ui.GetView<ProbeView>("ProbeView");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->calls, std::vector<std::string>{"show"});
    EXPECT_EQ(view->transform()->parent(), canvas);
    auto* rect = view->gameObject()->GetComponent<eng::RectTransform>();
    EXPECT_EQ(rect->offsetMin(), glm::vec2(0.f));
    EXPECT_EQ(rect->offsetMax(), glm::vec2(0.f));
    EXPECT_EQ(ui.GetView<OtherView>("ProbeView"), nullptr);
    EXPECT_EQ(ui.GetView<ProbeView>("MapView"), nullptr);
}

TEST_F(UIManagerTest, WiresActiveControlsByNameAndDispatchesEachWithItsOwnObject) {
    ProbeView* view = Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->controlDic["okBtn"].size(), 3u);  // two buttons and a toggle share the name
    EXPECT_FALSE(view->controlDic.contains("hiddenBtn"));
    // Picks by type among the controls of one name: okBtn has a toggle, closeBtn has a button but
    // no toggle, and an unknown name gives null.
    EXPECT_NE(view->GetControl<eng::Toggle>("okBtn"), nullptr);
    EXPECT_EQ(view->GetControl<eng::Toggle>("closeBtn"), nullptr);
    EXPECT_EQ(view->GetControl<eng::Button>("nothing"), nullptr);
    RunFor(1.1);  // the opening shake blocks touches until it ends

    std::vector<eng::Button*> buttons;
    for (const auto& c : view->controlDic["okBtn"]) {
        // The toggle under the same name fails the cast and is skipped, which leaves two of the
        // three.
        if (auto* b = dynamic_cast<eng::Button*>(c.Get())) buttons.push_back(b);
    }
    ASSERT_EQ(buttons.size(), 2u);
    for (eng::Button* b : buttons) b->onClick.Invoke();
    ASSERT_EQ(view->clicked.size(), 2u);
    EXPECT_EQ(view->clicked[0], buttons[0]->gameObject());
    EXPECT_EQ(view->clicked[1], buttons[1]->gameObject());

    // A hidden button shown later is not wired; a toggle reports its own name.
    eng::GameObject* hidden = view->transform()->Find("dialog/hiddenBtn")->gameObject();
    hidden->SetActive(true);
    hidden->GetComponent<eng::Button>()->onClick.Invoke();
    EXPECT_EQ(view->clicked.size(), 2u);
    EXPECT_TRUE(Tap("musicToggle").value("ok", false));
    EXPECT_EQ(view->calls.back(), "musicToggle=on");
}

TEST_F(UIManagerTest, ShowsWhilePausedAndBlocksTouchesOnlyDuringTheShake) {
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    ProbeView* view = Open();
    ASSERT_NE(view, nullptr);
    eng::Image* bg = view->blackBg.Get();
    eng::GameObject* dialog = view->view.Get();
    // 0.4 s falls inside the shake, and 0.4 + 0.8 = 1.2 s falls after its end.
    RunFor(0.4);
    EXPECT_GT(bg->color.a, 0.f);
    EXPECT_NE(dialog->transform()->localScale(), glm::vec3(1.f));  // shaking on real time
    EXPECT_FALSE(Tap("closeBtn").value("ok", true));               // refused while it shakes
    RunFor(0.8);
    // The backdrop ends at 0.3 although the template gives it an alpha of 1, so the animation sets
    // the final value.
    EXPECT_NEAR(bg->color.a, 0.3f, 1e-4f);
    EXPECT_EQ(dialog->transform()->localScale(), glm::vec3(1.f));
    EXPECT_TRUE(Tap("okBtn").value("ok", false));
}

TEST_F(UIManagerTest, ClosingByItsOwnButtonForgetsItAtOnceAndDestroysItAfterTheAnimation) {
    ProbeView* view = Open();
    RunFor(1.1);
    // Set to Stop so that finding Play afterwards proves the hide changed it.
    GameManager::GetInstance()->SetGameState(GameState::Stop);
    // A Ref tests false once its object is destroyed, so it can still be asked after the view is
    // gone; a raw pointer could not.
    eng::Ref<eng::GameObject> root = view->gameObject();

    ASSERT_TRUE(Tap("closeBtn").value("ok", false));
    EXPECT_FALSE(UIManager::GetInstance().viewDic.contains("ProbeView"));
    EXPECT_EQ(GameManager::GetInstance()->gameState, GameState::Play);  // the hide recovered the state
    RunFor(0.15);
    EXPECT_TRUE(root);
    EXPECT_FALSE(Tap("okBtn").value("ok", true));  // touches are off while it shrinks
    RunFor(0.2);
    EXPECT_FALSE(root);
    EXPECT_EQ(CountObjectsNamed("okBtn"), 0);

    // Open again: a fresh instance.
    ProbeView* again = Open();
    ASSERT_NE(again, nullptr);
    // A reused instance would also carry the earlier show and hide.
    EXPECT_EQ(again->calls, std::vector<std::string>{"show"});
}

TEST_F(UIManagerTest, HidingAViewThatIsNotOpenOnlyLogs) {
    LogCapture log;
    UIManager::GetInstance().HideView("ProbeView");
    EXPECT_EQ(log.Count("面板不存在ProbeView"), 1);
    EXPECT_EQ(GameManager::GetInstance()->gameState, GameState::Play);
}

TEST_F(UIManagerTest, BlockedEventSystemRefusesTapsUntilRestored) {
    ProbeView* view = Open();
    // Past the opening shake, so that a refusal can be put down to the block.
    RunFor(1.1);
    // Switches the block on or off: true refuses input, false lets it through again.
    UIManager::GetInstance().IsKeepAllInput(true);
    EXPECT_FALSE(Tap("okBtn").value("ok", true));
    EXPECT_TRUE(view->clicked.empty());
    UIManager::GetInstance().IsKeepAllInput(false);
    EXPECT_TRUE(Tap("okBtn").value("ok", false));
    // One click, so the refused tap was not kept and delivered later.
    EXPECT_EQ(view->clicked.size(), 1u);
}

TEST_F(UIManagerTest, AMissingTemplateOpensNothingAndCanBeAskedAgain) {
    UIManager& ui = UIManager::GetInstance();
    ui.ShowView<ProbeView>("NoSuchView");
    RunFor(0.2);
    // A failed load has to clear the loading mark; if it stayed set, later calls for this name
    // would look like repeats.
    EXPECT_FALSE(ui.IsViewOpenOrLoading("NoSuchView"));
    EXPECT_TRUE(ui.viewDic.empty());
}

}  // namespace
