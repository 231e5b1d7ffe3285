// The UI's automation commands, driven through the dispatcher against a test world: each
// does what a finger or a key would, and refuses what cannot be done without changing anything.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/automation/AutomationCommands.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCommands.h"
#include "engine/ui/VirtualJoystick.h"
#include "tests/engine/UiTestSupport.h"

namespace eng::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A HUD surface that turns a camera as the game's does: it reads the dragging finger's touch.
class DragSurface : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    // Begin and end write to the same list, so one complete drag by one finger leaves its id
    // twice.
    void OnBeginDrag(PointerEventData& d) override { ids.push_back(d.pointerId); }
    void OnDrag(PointerEventData& d) override {
        dragged += d.delta;
        // Adds up the same movement a second time as Input reports it, so a test can see that
        // pointer events and touches agree. The touch may be null, and phases other than Moved are
        // left out.
        if (const Touch* t = Input::FindTouch(d.pointerId); t && t->phase == TouchPhase::Moved) touchMoved += t->deltaPosition;
    }
    void OnEndDrag(PointerEventData& d) override { ids.push_back(d.pointerId); }
    std::vector<int> ids;
    glm::vec2 dragged{0.f};
    glm::vec2 touchMoved{0.f};
};

// Commands go in as JSON and come back as JSON, as from outside, while the tests look at the
// widgets directly to check the effect. Clicks and value changes are collected in order, so one
// too many shows up as well as a missing one.
class UiCommandsTest : public UiTest {
protected:
    UiCommandsTest() : UiTest(1280, 720) {
        UiCommands::Host host;
        // The base class has already been built here, so its world can be handed over by pointer.
        host.world = &world;
        host.fps = 60;
        UiCommands::Install(commands, host);
    }
    json Ask(const json& command) {
        // Parsing with exceptions off turns a malformed answer into a discarded value, which fails
        // the check below with the command printed instead of throwing.
        json answer = json::parse(commands.Execute(command), nullptr, false);
        EXPECT_TRUE(answer.is_object() && answer.contains("ok")) << command.dump();
        return answer;
    }
    // Looks for a part of the message only, so the wording around it may change. It does not check
    // that nothing happened; tests do that themselves at their end.
    void ExpectRefused(const json& command, const std::string& part) {
        const json answer = Ask(command);
        EXPECT_EQ(answer["ok"], false) << command.dump();
        EXPECT_THAT(answer.value("error", ""), HasSubstr(part)) << command.dump();
    }
    // Buttons are 120 by 80, so two need more than 120 between their positions across, or 80 up
    // and down, to stay clear of each other.
    Button* MakeButton(const std::string& name, glm::vec2 position, GameObject* parent = nullptr) {
        Image* image = Panel(name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {120, 80}}, parent);
        auto* button = image->gameObject()->AddComponent<Button>();
        button->onClick.Add(Listener<>::Of(button, [this, button] { clicked.push_back(button); }));
        return button;
    }
    Toggle* MakeToggle(const std::string& name, glm::vec2 position) {
        Image* image = Panel(name, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {80, 80}});
        auto* toggle = image->gameObject()->AddComponent<Toggle>();
        // Records the value sent with the event, so a test sees which changes were announced, not
        // only the final state.
        toggle->onValueChanged.Add(Listener<bool>::Of(toggle, [this](bool v) { changes.push_back(v); }));
        return toggle;
    }

    AutomationCommands commands;
    std::vector<Button*> clicked;
    std::vector<bool> changes;
};

// ---- tap

TEST_F(UiCommandsTest, TapClicksTheNamedButtonAtItsMiddle) {
    Button* atk = MakeButton("atkBtn", {400, -200});
    // A second button nearby, so a tap that ignored the name or missed the place would show in the
    // list.
    MakeButton("eatBtn", {200, -200});
    json answer = Ask({{"cmd", "tap"}, {"name", "atkBtn"}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_THAT(clicked, ElementsAre(atk));
    const glm::vec2 middle = Centre(atk->gameObject());
    EXPECT_NEAR(answer["position"][0].get<float>(), middle.x, 0.01);
    EXPECT_NEAR(answer["position"][1].get<float>(), middle.y, 0.01);
    // The whole tap is over when the answer arrives; no frame has to be run by the test.
    EXPECT_FALSE(atk->isPressed()) << "pressed and released";
}

// Three buttons share a name: one inactive, one locked, one open. They stand 300 apart, so none
// covers another and only their state decides.
TEST_F(UiCommandsTest, TapTakesTheFirstActiveInteractableOneOfThatName) {
    Button* hidden = MakeButton("closeBtn", {-300, 0});
    hidden->gameObject()->SetActive(false);
    Button* locked = MakeButton("closeBtn", {0, 0});
    locked->interactable = false;
    Button* open = MakeButton("closeBtn", {300, 0});
    ASSERT_EQ(Ask({{"cmd", "tap"}, {"name", "closeBtn"}})["ok"], true);
    EXPECT_THAT(clicked, ElementsAre(open));

    Toggle* toggle = MakeToggle("musicToggle", {0, 200});
    ASSERT_EQ(Ask({{"cmd", "tap"}, {"name", "musicToggle"}})["ok"], true);
    EXPECT_TRUE(toggle->isOn) << "a toggle taps too";
}

// Both buttons are active and interactable, so state cannot decide here. Taking simply the first
// would pick the lower one, which the dialog hides.
TEST_F(UiCommandsTest, TapPrefersTheButtonOfThatNameAFingerCanReach) {
    // A dialog's close button over a screen that has one too, covered by the dialog.
    Button* under = MakeButton("closeBtn", {0, 0});
    // Made after the first button and before the second, so it lies between them. It reaches 250
    // to each side and 200 up and down, which takes in the 120 by 80 button at its middle.
    Panel("dialog", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 400}});
    Button* onTop = MakeButton("closeBtn", {100, 100});
    ASSERT_EQ(Ask({{"cmd", "tap"}, {"name", "closeBtn"}})["ok"], true);
    EXPECT_THAT(clicked, ElementsAre(onTop));
    (void)under;
}

// Goes from refusals that leave the input alone to ones that break it, because the event system is
// first disabled and then destroyed. A new case that needs working input belongs before that.
TEST_F(UiCommandsTest, TapRefusesWhatAFingerCouldNotClick) {
    Button* locked = MakeButton("upBtn", {0, 0});
    locked->interactable = false;
    ExpectRefused({{"cmd", "tap"}, {"name", "upBtn"}}, "'upBtn' is not interactable");
    ExpectRefused({{"cmd", "tap"}, {"name", "nothing"}}, "no active button or toggle is named 'nothing'");
    ExpectRefused({{"cmd", "tap"}}, "\"name\"");

    Button* covered = MakeButton("buyBtn", {0, 200});
    // Centred on the button and larger than it. It spans 50 to 350 upwards, so it does not touch
    // "upBtn", which ends at 40.
    Panel("popup", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 200}, {400, 300}});
    ExpectRefused({{"cmd", "tap"}, {"name", "buyBtn"}}, "'buyBtn' is covered by 'popup'");

    // Stands clear of the popup, so the refusals that follow can come from the event system alone.
    Button* free = MakeButton("startBtn", {-400, -200});
    events->SetEnabled(false);
    ExpectRefused({{"cmd", "tap"}, {"name", "startBtn"}}, "input is blocked: the event system is switched off");
    DestroyImmediate(eventSystemObject);
    ExpectRefused({{"cmd", "tap"}, {"name", "startBtn"}}, "there is no EventSystem");
    // Checked once at the end, so it covers all the refused taps above.
    EXPECT_TRUE(clicked.empty());
    (void)covered;
    (void)free;
}

// ---- toggle

TEST_F(UiCommandsTest, ToggleSetsTheValueAsAClickWould) {
    Toggle* toggle = MakeToggle("soundToggle", {0, 0});
    json answer = Ask({{"cmd", "toggle"}, {"name", "soundToggle"}, {"value", true}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["isOn"], true);
    EXPECT_EQ(answer["changed"], true);
    answer = Ask({{"cmd", "toggle"}, {"name", "soundToggle"}, {"value", true}});
    EXPECT_EQ(answer["changed"], false);
    Ask({{"cmd", "toggle"}, {"name", "soundToggle"}, {"value", false}});
    EXPECT_FALSE(toggle->isOn);
    // Three commands but two events: the repeated true was answered with "changed" false and
    // announced nothing.
    EXPECT_THAT(changes, ElementsAre(true, false));

    // The value has to be a real boolean; the string "on" is refused, not converted.
    ExpectRefused({{"cmd", "toggle"}, {"name", "soundToggle"}, {"value", "on"}}, "\"value\"");
    ExpectRefused({{"cmd", "toggle"}, {"name", "missing"}, {"value", true}}, "no active toggle is named 'missing'");
    events->SetEnabled(false);
    ExpectRefused({{"cmd", "toggle"}, {"name", "soundToggle"}, {"value", true}}, "input is blocked");
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(changes.size(), 2u);
}

// ---- drag

TEST_F(UiCommandsTest, DragMovesOneFingerOverTheHudSurfaceForAFewFrames) {
    Image* hud = Panel("GameView", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    // Fully transparent, yet it must still take the drag.
    hud->color.a = 0.f;
    auto* surface = hud->gameObject()->AddComponent<DragSurface>();
    // The command runs its own frames before it answers, which is why the test never calls Frame
    // and measures the clock instead.
    const long before = world.clock().frameCount();
    json answer = Ask({{"cmd", "drag"}, {"dx", 120}, {"dy", -30}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["target"], "GameView");
    EXPECT_EQ(answer["isDragged"], true);
    // Two frames come on top of the default count of drag frames, and the clock must have moved by
    // exactly the number reported.
    EXPECT_EQ(answer["frames"], UiCommands::kDefaultDragFrames + 2);
    EXPECT_EQ(world.clock().frameCount() - before, UiCommands::kDefaultDragFrames + 2);
    EXPECT_THAT(surface->ids, ElementsAre(UiCommands::kDragFingerId, UiCommands::kDragFingerId));
    // The steps of all frames must add up to the full distance asked for, within rounding.
    EXPECT_NEAR(surface->dragged.x, 120, 1e-3);
    EXPECT_NEAR(surface->dragged.y, -30, 1e-3);
    EXPECT_NEAR(surface->touchMoved.x, 120, 1e-3) << "the finger is a touch of Input too";
    // An ended touch is still listed in the frame in which it ends, so it can be read here as long
    // as no further frame runs.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended) << "and it is lifted in the last frame";
}

// The first case runs before the surface exists, so it meets the missing target; the later ones
// have a target and fail for their own reason.
TEST_F(UiCommandsTest, DragRefusesWithoutASurfaceOrWithBlockedInputAndRunsNoFrame) {
    ExpectRefused({{"cmd", "drag"}, {"dx", 10}, {"dy", 0}}, "takes a drag");
    Image* hud = Panel("GameView", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    hud->gameObject()->AddComponent<DragSurface>();
    ExpectRefused({{"cmd", "drag"}, {"dy", 0}}, "\"dx\"");
    ExpectRefused({{"cmd", "drag"}, {"dx", 1}, {"dy", 1}, {"frames", 0}}, "\"frames\"");
    events->SetEnabled(false);
    ExpectRefused({{"cmd", "drag"}, {"dx", 10}, {"dy", 0}}, "input is blocked");
    // Nothing in this test runs a frame itself, so a count of zero proves that none of the refused
    // drags did.
    EXPECT_EQ(world.clock().frameCount(), 0);
}

// ---- joystick

class UiJoystickCommandTest : public UiCommandsTest {
protected:
    UiJoystickCommandTest() {
        // The touch zone takes the left 0.4 of the width over the full height, 512 of 1280.
        Image* zone = Panel("Joystick", {{0, 0}, {0.4f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
        GameObject* base = Node("Background", {{0, 0}, {0, 0}, {0.5f, 0.5f}, {300, 300}, {300, 300}}, zone->gameObject());
        GameObject* thumb = Node("Handle", {}, base);
        stick = zone->gameObject()->AddComponent<VirtualJoystick>();
        // Built in code, so the parts, the controlled creature and the camera have to be connected
        // by hand.
        stick->background = base->transform()->asRect();
        stick->handle = thumb->transform()->asRect();
        stick->turnSpeed = 0.f;
        creature = GameObject::Create("Player")->transform();
        stick->SetControlled(creature);
        stick->cameraTransform = GameObject::Create("Camera")->transform();
    }
    VirtualJoystick* stick = nullptr;
    Transform* creature = nullptr;
};

// The push is a state and not an event: it stays until another command replaces it, and (0, 0) is
// the release.
TEST_F(UiJoystickCommandTest, JoystickHoldsThePushUntilChangedAndZeroLetsGo) {
    json answer = Ask({{"cmd", "joystick"}, {"x", 0.5}, {"y", 0}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_NEAR(answer["thumbDistance"].get<float>(), 0.5f, 1e-4);
    EXPECT_NEAR(answer["horizontal"].get<float>(), 0.5f, 1e-4);
    // No further command is sent in these frames, so the thumb stays out only if the first push is
    // kept.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_NEAR(stick->thumbDistance(), 0.5f, 1e-4) << "held across frames";
    EXPECT_NEAR(creature->position().x, stick->moveSpeed * 0.5f, 1e-3);

    // Replaces the push that is still held, without a release in between.
    answer = Ask({{"cmd", "joystick"}, {"x", 0}, {"y", -1}});
    EXPECT_NEAR(answer["vertical"].get<float>(), -1.f, 1e-4);
    answer = Ask({{"cmd", "joystick"}, {"x", 0}, {"y", 0}});
    EXPECT_EQ(answer["thumbDistance"], 0.0);
    EXPECT_FALSE(stick->isHeld());
    // Taken after the release, so one more frame that still moved the creature would show. The
    // comparison is exact because no movement at all is allowed.
    const glm::vec3 stopped = creature->position();
    Frame();
    EXPECT_EQ(creature->position(), stopped);
}

TEST_F(UiJoystickCommandTest, JoystickRefusesBadPushesMissingSticksAndBlockedInput) {
    ExpectRefused({{"cmd", "joystick"}, {"x", 1.5}, {"y", 0}}, "\"x\" must be a finite number in [-1, 1]");
    ExpectRefused({{"cmd", "joystick"}, {"x", 0}}, "\"y\"");
    events->SetEnabled(false);
    ExpectRefused({{"cmd", "joystick"}, {"x", 1}, {"y", 0}}, "input is blocked");
    // Read after all three refusals, so neither the push out of range nor the incomplete or
    // blocked one has moved the thumb.
    EXPECT_EQ(stick->thumbDistance(), 0.f);
    // Input has to work again here, or the next refusal would be about blocked input and not about
    // the missing stick.
    events->SetEnabled(true);
    stick->gameObject()->SetActive(false);
    ExpectRefused({{"cmd", "joystick"}, {"x", 1}, {"y", 0}}, "no active virtual joystick");
}

// ---- key

TEST_F(UiCommandsTest, KeyPressesAndReleasesFromTheNextFrameOn) {
    json answer = Ask({{"cmd", "key"}, {"key", "LeftShift"}, {"action", "down"}});
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["key"], "LeftShift");
    // The command only hands the key over; the input state shows it from the next frame, so each
    // check needs a frame first.
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::LeftShift));
    Ask({{"cmd", "key"}, {"key", "LeftShift"}, {"action", "up"}});
    Frame();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::LeftShift));
    // Lower case on purpose: key names are matched without regard to case, so "a" means
    // KeyCode::A.
    Ask({{"cmd", "key"}, {"key", "a"}, {"action", "down"}});
    Frame();
    EXPECT_TRUE(Input::GetKey(KeyCode::A));

    ExpectRefused({{"cmd", "key"}, {"key", "Hyper"}, {"action", "down"}}, "no key is named 'Hyper'");
    ExpectRefused({{"cmd", "key"}, {"key", "W"}, {"action", "press"}}, "must be one of \"down\", \"up\"");
    // A press that had been queued despite the refusal would come out in this frame.
    Frame();
    EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

// ---- text

TEST_F(UiCommandsTest, TextReadsANamedTextOrTheFirstTextBelowANamedObject) {
    auto* lv = Node("lvText", {})->AddComponent<Text>();
    lv->text = "12";
    GameObject* toast = Node("Toast", {});
    GameObject* label = Node("Label", {}, toast);
    // Text outside ASCII, which must come through the JSON answer unchanged.
    label->AddComponent<Text>()->text = "获得基因300";
    // Active but without a Text on or below it, so its refusal differs from that for a name that
    // does not exist.
    Node("Empty", {});

    EXPECT_EQ(Ask({{"cmd", "text"}, {"name", "lvText"}})["text"], "12");
    EXPECT_EQ(Ask({{"cmd", "text"}, {"name", "Toast"}})["text"], "获得基因300");
    ExpectRefused({{"cmd", "text"}, {"name", "Empty"}}, "'Empty' has no Text");
    ExpectRefused({{"cmd", "text"}, {"name", "Missing"}}, "no active object is named 'Missing'");
    // The same object answered a moment ago; once inactive it is refused as if it were not there.
    toast->SetActive(false);
    ExpectRefused({{"cmd", "text"}, {"name", "Toast"}}, "no active object");
}

}  // namespace
}  // namespace eng::test
