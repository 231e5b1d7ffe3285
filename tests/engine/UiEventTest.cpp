// Touches reaching the UI: hit testing order and what it skips, clicks of buttons, toggles,
// drags with their pointer ids, the scroll view, and the event system's switch.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "tests/engine/UiTestSupport.h"

namespace eng::test {
namespace {

using ::testing::ElementsAre;

// Writes down every pointer event it gets: "down 3", "begin 3", "drag 3", ...
class PointerRecorder : public Component,
                        public IPointerDownHandler,
                        public IPointerUpHandler,
                        public IPointerClickHandler,
                        public IBeginDragHandler,
                        public IDragHandler,
                        public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData& d) override { Note("down", d); }
    void OnPointerUp(PointerEventData& d) override { Note("up", d); }
    void OnPointerClick(PointerEventData& d) override { Note("click", d); }
    void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
    void OnDrag(PointerEventData& d) override {
        Note("drag", d);
        dragged += d.delta;
    }
    void OnEndDrag(PointerEventData& d) override { Note("end", d); }

    // Each entry is the event's name and the pointer's id, such as "drag 4", so one list shows
    // both the order and the finger. The newest event data is copied, which lets a test look at
    // its positions after the event is over.
    void Note(const char* what, const PointerEventData& d) {
        events.push_back(std::string(what) + " " + std::to_string(d.pointerId));
        last = d;
    }
    std::vector<std::string> events;
    PointerEventData last;
    glm::vec2 dragged{0.f};
};

class UiEventTest : public UiTest {
protected:
    Button* MakeButton(const std::string& name, const Place& place, GameObject* parent = nullptr) {
        Image* image = Panel(name, place, parent);
        auto* button = image->gameObject()->AddComponent<Button>();
        // The name is captured by value, as the parameter is a reference that may be gone by the
        // time the button is clicked.
        button->onClick.Add(Listener<>::Of(this, [this, name] { clicks.push_back(name); }));
        return button;
    }
    // Plays a whole drag with one frame for each injected touch. The path is cut into equal parts:
    // from (300, 300) to (420, 250) in 4 steps each move is (30, -12.5). The last step lands on
    // the target, so the release there adds no movement.
    void Drag(int finger, glm::vec2 from, glm::vec2 to, int steps) {
        Input::InjectTouch(finger, TouchPhase::Began, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Input::InjectTouch(finger, TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        Input::InjectTouch(finger, TouchPhase::Ended, to);
        Frame();
    }
    std::vector<std::string> clicks;
};

// ---- hit testing

TEST_F(UiEventTest, TheTopmostGraphicInDrawingOrderIsHitFirst) {
    Image* back = Panel("back", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    Image* front = Panel("front", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}});
    // The child is made last, yet it belongs to the back panel, so it is drawn with that panel and
    // stays below the front one.
    Image* child = Panel("child", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50}}, back->gameObject());
    const glm::vec2 middle(640, 360);
    EXPECT_EQ(ui->Raycast(middle), front->gameObject()) << "a later sibling is above an earlier one's children";
    std::vector<Graphic*> all = ui->RaycastAll(middle);
    EXPECT_THAT(all, ElementsAre(front, child, back));
    EXPECT_EQ(ui->Raycast({640 + 120, 360}), back->gameObject()) << "outside the front panel";

    // Once the front panel is the first sibling, the back panel and its child are both drawn after
    // it, and the child is the last of the three.
    front->transform()->SetAsFirstSibling();
    EXPECT_EQ(ui->Raycast(middle), child->gameObject()) << "children draw after their parent";

    // A second canvas with a higher order is above the first, whenever it was made.
    GameObject* top = GameObject::Create("TopCanvas", true);
    auto* topCanvas = top->AddComponent<Canvas>();
    top->AddComponent<CanvasScaler>();
    topCanvas->sortingOrder = 5;
    topCanvas->Refresh();
    Image* overlay = Panel("overlay", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, top);
    EXPECT_EQ(ui->Raycast(middle), overlay->gameObject());
    // The new order counts at the next raycast, without another Refresh().
    topCanvas->sortingOrder = -5;
    EXPECT_EQ(ui->Raycast(middle), child->gameObject());
}

TEST_F(UiEventTest, HitTestingSkipsWhatCannotTakeTouches) {
    // This panel fills the screen behind everything, so a touch that passes the front panel has a
    // definite object to land on.
    Image* back = Panel("back", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    struct Case {
        const char* name;
        std::function<void(Image& front)> change;
    };
    const std::vector<Case> cases = {
        {"inactive object", [](Image& f) { f.gameObject()->SetActive(false); }},
        {"disabled image", [](Image& f) { f.SetEnabled(false); }},
        {"not a raycast target", [](Image& f) { f.raycastTarget = false; }},
        {"group that lets touches through",
         [](Image& f) { f.gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"group above that lets touches through",
         [](Image& f) { f.transform()->parent()->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; }},
        {"cut away by a mask", [](Image& f) {
             // The mask covers only the panel's left half; the test point is on the right.
             f.transform()->parent()->gameObject()->AddComponent<RectMask>();
             f.transform()->parent()->asRect()->SetSizeDelta({100, 200});
         }},
    };
    const glm::vec2 point(640 + 40, 360);
    for (const Case& c : cases) {
        // Every case gets a new holder and front panel, and they are destroyed at the end of the
        // round. A group, mask or switch from one case therefore cannot influence the next.
        GameObject* holder = Node("holder", {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0.5f}, {0, 0}, {400, 400}});
        holder->transform()->asRect()->SetPivot({0.5f, 0.5f});
        holder->transform()->asRect()->SetAnchoredPosition({0, 0});
        Image* front = Panel("front", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, holder);
        front->rectTransform()->SetOffsetMin({0, 0});
        front->rectTransform()->SetOffsetMax({0, 0});
        front->rectTransform()->SetSizeDelta({0, 0});
        // From here the panel hangs on the holder's left edge with a fixed width of 400 and the
        // holder's full height. When the mask case narrows the holder, the panel keeps its width,
        // so it is the mask that takes the point away and not a smaller panel.
        front->rectTransform()->SetAnchorMin({0, 0});
        front->rectTransform()->SetAnchorMax({0, 1});
        front->rectTransform()->SetPivot({0, 0.5f});
        front->rectTransform()->SetSizeDelta({400, 0});
        // Without this check a case could pass merely because the front panel was never under the
        // point.
        ASSERT_EQ(ui->Raycast(point), front->gameObject()) << c.name << ": hit before the change";
        c.change(*front);
        EXPECT_EQ(ui->Raycast(point), back->gameObject()) << c.name;
        DestroyImmediate(holder);
    }
    // A fully transparent image still takes touches (an invisible touch zone).
    back->color.a = 0.f;
    EXPECT_EQ(ui->Raycast(point), back->gameObject());
}

// ---- buttons

TEST_F(UiEventTest, AButtonClicksOnAPressAndReleaseOverIt) {
    // Anchored by its lower right corner, 100 left of and 100 above the same corner of the parent.
    Button* button = MakeButton("atkBtn", {{1, 0}, {1, 0}, {1, 0}, {-100, 100}, {160, 160}});
    const glm::vec2 at = Centre(button->gameObject());
    // The press and the release are given separate frames so that the held state can be observed
    // between them.
    Input::InjectTouch(0, TouchPhase::Began, at);
    Frame();
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(clicks.empty()) << "no click before the release";
    Input::InjectTouch(0, TouchPhase::Ended, at);
    Frame();
    EXPECT_THAT(clicks, ElementsAre("atkBtn"));
    EXPECT_FALSE(button->isPressed());

    // The list still holds the first click, so a size of one means that this click added nothing.
    Click(at + glm::vec2(300, 0));
    EXPECT_EQ(clicks.size(), 1u) << "beside the button";

    // Pressed on it, released away from it: no click.
    Input::InjectTouch(0, TouchPhase::Began, at);
    Frame();
    // The finger jumps away within the release itself, with no move reported before it. The
    // release position alone must be enough to deny the click.
    Input::InjectTouch(0, TouchPhase::Ended, {10, 10});
    Frame();
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiEventTest, TheMouseClicksAButtonAsFingerZero) {
    Button* button = MakeButton("setBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60}});
    const glm::vec2 at = Centre(button->gameObject());
    Input::InjectMouseButton(0, true, at);
    Frame();
    // While the mouse button is held, the event system has a pointer under id 0, the same id the
    // touch tests use.
    ASSERT_NE(events->pointer(0), nullptr);
    Input::InjectMouseButton(0, false, at);
    Frame();
    EXPECT_THAT(clicks, ElementsAre("setBtn"));
}

TEST_F(UiEventTest, AButtonThatIsNotInteractableDoesNotClick) {
    Button* button = MakeButton("upBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 60}});
    const glm::vec2 at = Centre(button->gameObject());
    button->interactable = false;
    Click(at);
    EXPECT_TRUE(clicks.empty());
    // The button's own flag is put back first, so the canvas group is the only thing left that can
    // stop the second click.
    button->interactable = true;
    canvasObject->AddComponent<CanvasGroup>()->interactable = false;
    Click(at);
    EXPECT_TRUE(clicks.empty()) << "a canvas group above switches it off too";
    EXPECT_FALSE(button->IsInteractable());
}

TEST_F(UiEventTest, AButtonLooksPressedWhileHeld) {
    Button* button = MakeButton("eatBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    const glm::vec2 at = Centre(button->gameObject());
    Input::InjectTouch(0, TouchPhase::Began, at);
    Frame();
    // The colour and the vertices are read after a build, as the draw list has to be made again to
    // show the press.
    ui->Build();
    auto* image = button->GetComponent<Image>();
    EXPECT_EQ(image->tint, button->pressedColor);
    // Drawn smaller around its pivot, laid out as before.
    float minX = 1e9f, maxX = -1e9f;
    // The button is the only thing this test draws, so the extent of all vertices is its drawn
    // width.
    for (const UiVertex& v : ui->drawList().vertices()) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    // The rectangle from the layout is the unpressed width, which makes the pressed scale the
    // exact ratio between the two.
    EXPECT_NEAR(maxX - minX, ScreenRect(button->gameObject()).width * button->pressedScale, 0.01);
    Input::InjectTouch(0, TouchPhase::Ended, at);
    Frame();
    ui->Build();
    EXPECT_EQ(image->tint, button->normalColor);
}

// ---- the event system's switch

TEST_F(UiEventTest, ASwitchedOffEventSystemBlocksEveryButtonToggleAndDrag) {
    Button* button = MakeButton("atkBtn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {-300, 0}, {100, 100}});
    Image* box = Panel("toggle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}});
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    Image* surface = Panel("surface", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 0}, {200, 200}});
    auto* recorder = surface->gameObject()->AddComponent<PointerRecorder>();

    events->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), nullptr);
    // These are the same places that are clicked again below with the system on. The clicks that
    // work there show that the silence here comes from the switch.
    Click(Centre(button->gameObject()));
    Click(Centre(box->gameObject()));
    Drag(0, Centre(surface->gameObject()), Centre(surface->gameObject()) + glm::vec2(0, 80), 4);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(toggle->isOn);
    EXPECT_TRUE(recorder->events.empty());

    events->SetEnabled(true);
    Click(Centre(button->gameObject()));
    Click(Centre(box->gameObject()));
    EXPECT_THAT(clicks, ElementsAre("atkBtn"));
    EXPECT_TRUE(toggle->isOn);
}

TEST_F(UiEventTest, SwitchingOffLetsGoOfHeldPointersWithoutAClick) {
    Image* surface = Panel("surface", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* recorder = surface->gameObject()->AddComponent<PointerRecorder>();
    // The finger has id 2 and moves 100 pixels, enough to count as a drag. The beginning and the
    // first drag event arrive in the same frame.
    Input::InjectTouch(2, TouchPhase::Began, {600, 300});
    Frame();
    Input::InjectTouch(2, TouchPhase::Moved, {600, 400});
    Frame();
    ASSERT_THAT(recorder->events, ElementsAre("down 2", "begin 2", "drag 2"));
    eventSystemObject->SetActive(false);   // deactivating the object is switching it off too
    // No frame runs between the switch and this check, so the closing events are sent during the
    // SetActive call. The release comes before the end of the drag, and no click is sent.
    EXPECT_THAT(recorder->events, ElementsAre("down 2", "begin 2", "drag 2", "up 2", "end 2"));
    eventSystemObject->SetActive(true);
    // The finger that is still down is not taken up halfway; its release clicks nothing.
    Input::InjectTouch(2, TouchPhase::Moved, {600, 420});
    Frame();
    Input::InjectTouch(2, TouchPhase::Ended, {600, 420});
    Frame();
    EXPECT_EQ(recorder->events.size(), 5u);
}

// ---- toggles

TEST_F(UiEventTest, TogglesFlipOnClickAndReportEveryChange) {
    Image* box = Panel("soundToggle", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80}});
    // The check mark lies over the middle of the box. While it shows, the second click lands on it
    // first and has to reach the toggle on its parent.
    Image* check = Panel("check", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40}}, box->gameObject());
    auto* toggle = box->gameObject()->AddComponent<Toggle>();
    toggle->graphic = check;
    // Gives the toggle a known state before the listener is added, so the record below starts
    // empty.
    toggle->SetIsOnWithoutNotify(false);
    std::vector<bool> changes;
    toggle->onValueChanged.Add(Listener<bool>::Of(this, [&changes](bool v) { changes.push_back(v); }));

    Click(Centre(box->gameObject()));
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->enabled()) << "the check mark shows while on";
    Click(Centre(box->gameObject()));
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->enabled());

    // The two clicks gave true and false. The first SetIsOn adds true, and the repeated and the
    // silent call add nothing, which makes three entries.
    toggle->SetIsOn(true);
    toggle->SetIsOn(true);   // no change, no call
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_THAT(changes, ElementsAre(true, false, true));
    EXPECT_FALSE(toggle->isOn);
}

TEST_F(UiEventTest, AToggleGroupKeepsOneOn) {
    GameObject* groupObject = Node("group", {});
    auto* group = groupObject->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The boxes are 100 wide and 120 apart, so they do not overlap and each click has one
        // clear target.
        Image* box = Panel("t" + std::to_string(i), {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {i * 120.f, 0}, {100, 100}});
        auto* t = box->gameObject()->AddComponent<Toggle>();
        t->SetGroup(group);
        // Each entry is the toggle's index with a plus for on and a minus for off, so the order
        // between toggles can be checked.
        t->onValueChanged.Add(Listener<bool>::Of(t, [&changes, i](bool v) { changes.push_back(std::to_string(i) + (v ? "+" : "-")); }));
        toggles.push_back(t);
    }
    toggles[0]->SetIsOn(true);
    // Switching on the third toggle makes the group switch off the first, and that is reported
    // first: "0-", then "2+". The next click on the third changes nothing and so reports nothing.
    Click(Centre(toggles[2]->gameObject()));
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[2]->isOn);
    Click(Centre(toggles[2]->gameObject()));
    EXPECT_TRUE(toggles[2]->isOn) << "the one that is on cannot be clicked off";
    EXPECT_THAT(changes, ElementsAre("0+", "0-", "2+"));
    // With this allowed, the click that was ignored before now leaves the group with none on.
    group->allowSwitchOff = true;
    Click(Centre(toggles[2]->gameObject()));
    EXPECT_FALSE(group->AnyTogglesOn());
}

// ---- drags

TEST_F(UiEventTest, DragEventsCarryTheirFingersIdAndMovement) {
    Image* surface = Panel("GameView", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* recorder = surface->gameObject()->AddComponent<PointerRecorder>();
    // Four steps give four drag events, the first in the same frame as the beginning. On release
    // the order is up, click, end.
    Drag(4, {300, 300}, {420, 250}, 4);
    EXPECT_THAT(recorder->events,
                ElementsAre("down 4", "begin 4", "drag 4", "drag 4", "drag 4", "drag 4", "up 4", "click 4", "end 4"))
        << "a drag taken by the object that took the press keeps its click";
    EXPECT_NEAR(recorder->dragged.x, 120, 1e-3);
    EXPECT_NEAR(recorder->dragged.y, -50, 1e-3);
    // The press position stays where the finger first touched, while the position follows it to
    // the end.
    EXPECT_EQ(recorder->last.pressPosition, glm::vec2(300, 300));
    EXPECT_EQ(recorder->last.position, glm::vec2(420, 250));
}

TEST_F(UiEventTest, TwoFingersDragApartAndAShortMoveIsStillAClick) {
    Image* surface = Panel("surface", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* recorder = surface->gameObject()->AddComponent<PointerRecorder>();
    Input::InjectTouch(1, TouchPhase::Began, {100, 100});
    Input::InjectTouch(2, TouchPhase::Began, {900, 100});
    Frame();
    Input::InjectTouch(1, TouchPhase::Moved, {104, 103});   // under the drag threshold
    // The second finger moves 100 pixels in the same frame where the first moves only 5. Only the
    // second gets a begin, so the threshold is applied to each finger separately.
    Input::InjectTouch(2, TouchPhase::Moved, {900, 200});
    Frame();
    Input::InjectTouch(1, TouchPhase::Ended, {104, 103});
    Input::InjectTouch(2, TouchPhase::Ended, {900, 200});
    Frame();
    EXPECT_THAT(recorder->events,
                ElementsAre("down 1", "down 2", "begin 2", "drag 2", "up 1", "click 1", "up 2", "click 2", "end 2"));
}

TEST_F(UiEventTest, ADragStartedOnAButtonGoesToTheSurfaceBelowItAndCancelsTheClick) {
    Image* surface = Panel("surface", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    auto* recorder = surface->gameObject()->AddComponent<PointerRecorder>();
    // The button is a child of the surface. It takes the press but no drags, so the drag is passed
    // up to its parent.
    Button* button = MakeButton("btn", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200}}, surface->gameObject());
    const glm::vec2 at = Centre(button->gameObject());
    Drag(0, at, at + glm::vec2(50, 0), 2);
    EXPECT_TRUE(clicks.empty());
    EXPECT_FALSE(button->isPressed());
    // The surface sees only the drag, with no down, up or click, because the press belonged to the
    // button. As the drag went to another object than the press, the button loses its click.
    EXPECT_THAT(recorder->events, ElementsAre("begin 0", "drag 0", "drag 0", "end 0"));
}

// ---- scroll view

class UiScrollTest : public UiEventTest {
protected:
    UiScrollTest() {
        // The size is set and the canvas refreshed before the view is built, so the list is laid
        // out for this screen from the start.
        Screen::SetSize(1920, 1080);
        canvas->Refresh();
        // A 300-high viewport at the screen's middle holding a 1000-high list pinned at its top.
        Image* view = Panel("view", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300}});
        view->gameObject()->AddComponent<RectMask>();
        viewObject = view->gameObject();
        // The list is as wide as the viewport and hangs from its upper edge by a pivot at its own
        // top, so it starts fully scrolled up.
        list = Node("list", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 1000}}, viewObject);
        scroll = viewObject->AddComponent<ScrollRect>();
        scroll->content = list->transform()->asRect();
    }
    // The rectangle's y is its lower edge and y grows upwards, so the top is y plus the height.
    float ListTop() { return ScreenRect(list).y + ScreenRect(list).height; }
    float ViewTop() { return ScreenRect(viewObject).y + ScreenRect(viewObject).height; }

    GameObject* viewObject = nullptr;
    GameObject* list = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(UiScrollTest, TheVerticalNormalisedPositionRunsFromTheBottomToTheTop) {
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f, 1e-4) << "a list pinned at its top";
    struct Case {
        float position;
        float listTopAboveView;   // how far the list's top is above the viewport's
    };
    // The list is 1000 high and the viewport 300, which leaves 700 to scroll. The top stands (1 -
    // position) * 700 above the viewport's, so 0.25 gives 0.75 * 700 = 525.
    for (const Case& c : std::vector<Case>{{0.f, 700.f}, {0.5f, 350.f}, {1.f, 0.f}, {0.25f, 525.f}}) {
        scroll->SetVerticalNormalizedPosition(c.position);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.position, 1e-4);
        EXPECT_NEAR(ListTop() - ViewTop(), c.listTopAboveView, 0.01) << c.position;
    }
}

TEST_F(UiScrollTest, ADragScrollsTheListWithTheFinger) {
    // Without this the list could coast on when the finger lifts, and the distance would no longer
    // equal the drag.
    scroll->inertia = false;
    const glm::vec2 at = Centre(viewObject);
    Drag(0, at, at + glm::vec2(0, 210), 3);
    EXPECT_NEAR(ListTop() - ViewTop(), 210, 0.01);
    // Scrolling 210 of the 700 moves the position down from 1 to 0.7.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.f - 210.f / 700.f, 1e-4);
}

TEST_F(UiScrollTest, AFlungListCoastsOnAndSlowsDown) {
    const glm::vec2 at = Centre(viewObject);
    Drag(0, at, at + glm::vec2(0, 150), 3);
    // Taken after the release frame, so the steps measured below contain only movement made
    // without a finger.
    const float released = ListTop() - ViewTop();
    Frame();
    const float step1 = ListTop() - ViewTop() - released;
    for (int i = 0; i < 10; ++i) Frame();
    // One frame's movement is measured again ten frames later. It has to be smaller than the first
    // but not zero, so the list neither keeps its speed nor stops at once.
    const float before = ListTop() - ViewTop();
    Frame();
    const float step2 = ListTop() - ViewTop() - before;
    EXPECT_GT(step1, 0.f) << "it keeps moving the way it was flung";
    EXPECT_LT(step2, step1);
    EXPECT_GT(step2, 0.f);
}

TEST_F(UiScrollTest, PastTheEndAnElasticListGivesAndSpringsBack) {
    const glm::vec2 at = Centre(viewObject);
    Input::InjectTouch(0, TouchPhase::Began, at);
    Frame();
    Input::InjectTouch(0, TouchPhase::Moved, at - glm::vec2(0, 200));   // pulling the top down, past the end
    Frame();
    // The list starts at its top, so the whole pull goes past the end. Here the viewport's top is
    // above the list's, hence the reversed subtraction.
    const float pulled = ViewTop() - ListTop();
    EXPECT_GT(pulled, 1.f);
    EXPECT_LT(pulled, 200.f) << "it gives less than the finger moves";
    Input::InjectTouch(0, TouchPhase::Ended, at - glm::vec2(0, 200));
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_NEAR(ListTop(), ViewTop(), 0.5) << "back in place within a second";

    // The same list is used again, now back in place. It is measured after the release, and with
    // clamping the full pull must leave it at its end.
    scroll->movementType = MovementType::Clamped;
    Drag(0, at, at - glm::vec2(0, 200), 2);
    EXPECT_NEAR(ListTop(), ViewTop(), 0.01) << "a clamped list never passes its end";
}

TEST_F(UiScrollTest, ButtonsOutsideTheViewportTakeNoTouches) {
    // An item far down the list is cut away by the viewport's mask.
    Button* item = MakeButton("item", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -800}, {100, 100}}, list);
    const glm::vec2 at = Centre(item->gameObject());
    Click(at);
    EXPECT_TRUE(clicks.empty());
    // Scrolling to the bottom lifts the list by 700, which puts the item between 100 and 200 below
    // the viewport's top, inside the mask.
    scroll->SetVerticalNormalizedPosition(0.f);
    // The centre is worked out again because the item moved with the list, and the earlier point
    // no longer lies on it.
    Click(Centre(item->gameObject()));
    EXPECT_THAT(clicks, ElementsAre("item"));
}

}  // namespace
}  // namespace eng::test
