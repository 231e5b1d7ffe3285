// The focus of a screen worked with a D-pad: the ring's start in reading order, moves to the
// nearest control in the pressed direction, presses through the event system, and the ring
// drawn round the focused control.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Listener.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusRing.h"
#include "tests/engine/UiTestSupport.h"

namespace eng::test {
namespace {

// Lays out seven buttons on one full-size screen, five of which can take the focus, and drives a
// FocusRing over them. Moves are checked by the name of the focused control, presses by the names
// the buttons' click listeners record. The layout is shared by the tests, so moving one button
// changes the expected order, the expected moves and the ring's path together.
class FocusRingTest : public UiTest {
protected:
    FocusRingTest() {
        // Anchors at 0 and 1 with a zero size stretch the screen over its whole parent, so the
        // button positions below count from its centre.
        Place full;
        full.anchorMin = glm::vec2(0.f);
        full.anchorMax = glm::vec2(1.f);
        full.size = glm::vec2(0.f);
        screen = Node("screen", full);
        //   topLeft      topRight
        //        middle             far (covered)
        //   lowLeft      lowRight   off (not interactable)
        topLeft = MakeButton("topLeft", {-500.f, 300.f});
        topRight = MakeButton("topRight", {500.f, 300.f});
        middle = MakeButton("middle", {-100.f, -50.f});
        lowLeft = MakeButton("lowLeft", {-500.f, -300.f});
        lowRight = MakeButton("lowRight", {500.f, -300.f});
        far = MakeButton("far", {800.f, 0.f});
        // The cover is 200 units square on the same centre as the 160 by 100 button, so it
        // overlaps it on each side. It is added after the button, which puts it on top. It ends at
        // y -100 and leaves "off", whose top is at -250, uncovered.
        Panel("cover", Centred({800.f, 0.f}, glm::vec2(200.f)), screen);
        off = MakeButton("off", {800.f, -300.f});
        off->SetInteractable(false);
        ring = FocusRing::Create(screen);
    }
    static Place Centred(glm::vec2 at, glm::vec2 size) {
        Place p;
        p.position = at;
        p.size = size;
        return p;
    }
    Button* MakeButton(const std::string& name, glm::vec2 at) {
        Image* image = Panel(name, Centred(at, {160.f, 100.f}), screen);
        auto* button = image->gameObject()->AddComponent<Button>();
        // The name is captured by value, because the parameter is gone by the time a click comes.
        button->onClick.Add(Listener<>::Of(this, [this, name] { clicks.push_back(name); }));
        return button;
    }
    std::string Focused() { return ring->focused() ? ring->focused()->gameObject()->name : ""; }

    GameObject* screen = nullptr;
    Button *topLeft = nullptr, *topRight = nullptr, *middle = nullptr, *lowLeft = nullptr, *lowRight = nullptr;
    Button *far = nullptr, *off = nullptr;
    FocusRing* ring = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(FocusRingTest, TheControlsAreWhatAFingerCouldPressInReadingOrder) {
    std::vector<std::string> names;
    for (Selectable* control : ring->Controls()) names.push_back(control->gameObject()->name);
    // Reading order goes row by row from the top, then left to right: y 300, then -50, then -300.
    EXPECT_EQ(names, (std::vector<std::string>{"topLeft", "topRight", "middle", "lowLeft", "lowRight"}))
        << "the covered and the switched-off controls take no focus";
    EXPECT_EQ(Focused(), "topLeft");
}

TEST_F(FocusRingTest, EachMoveGoesToTheNearestControlThatWay) {
    struct Step {
        glm::vec2 direction;
        bool moves;
        const char* then;
    };
    // The steps run on from each other, each starting where the last one ended. Nearest is not
    // plain distance: from topLeft, middle is about 532 units away and topRight 1000, yet a press
    // to the right must reach topRight, because middle lies well off that direction.
    const Step steps[] = {
        {{0.f, 1.f}, false, "topLeft"},    // nothing above: the focus stays
        {{-1.f, 0.f}, false, "topLeft"},
        {{1.f, 0.f}, true, "topRight"},
        {{0.f, -1.f}, true, "lowRight"},
        {{-1.f, 0.f}, true, "lowLeft"},
        {{1.f, 1.f}, true, "middle"},      // up and right: the nearer one on the diagonal
        {{0.f, 1.f}, true, "topLeft"},     // straight up is nearer than across to topRight
    };
    for (const Step& s : steps) {
        EXPECT_EQ(ring->Move(s.direction), s.moves) << s.then;
        EXPECT_EQ(Focused(), s.then);
    }
}

TEST_F(FocusRingTest, APressClicksTheFocusedControlThroughTheEventSystem) {
    // Moving off the starting control first shows that the press follows the focus and not the
    // first button.
    ring->Move({1.f, 0.f});
    EXPECT_TRUE(ring->Press());
    EXPECT_EQ(clicks, std::vector<std::string>{"topRight"});

    events->SetEnabled(false);
    EXPECT_FALSE(ring->Press()) << "blocked input presses nothing";
    // middle can be pressed otherwise, so this refusal comes from the disabled event system alone.
    // Input is enabled again before far and off are tried, so that theirs come from their own
    // state.
    EXPECT_FALSE(FocusRing::PressControl(middle));
    events->SetEnabled(true);
    EXPECT_FALSE(FocusRing::PressControl(far)) << "a covered control is not pressed";
    EXPECT_FALSE(FocusRing::PressControl(off));
    EXPECT_EQ(clicks, std::vector<std::string>{"topRight"});
}

TEST_F(FocusRingTest, TheRingIsDrawnRoundTheFocusedControlAndFollowsIt) {
    Frame();
    auto bars = ring->gameObject()->GetComponentsInChildren<Image>();
    ASSERT_EQ(bars.size(), 4u);
    for (Image* bar : bars) EXPECT_FALSE(bar->raycastTarget) << "the ring never takes touches";
    // The ring must lie strictly outside the control on all four sides, yet stay under 1.5 times
    // its width, 240 units for a 160 unit button. Without that limit a ring round the whole screen
    // would pass too.
    auto encloses = [&](GameObject* control) {
        const Rect outer = ScreenRect(ring->gameObject()), inner = ScreenRect(control);
        return outer.x < inner.x && outer.y < inner.y && outer.max().x > inner.max().x && outer.max().y > inner.max().y &&
               outer.width < inner.width * 1.5f;
    };
    EXPECT_TRUE(encloses(topLeft->gameObject()));
    ring->Move({0.f, -1.f});
    Frame();
    EXPECT_TRUE(encloses(lowLeft->gameObject()));
    EXPECT_EQ(ring->transform()->GetSiblingIndex(), screen->transform()->childCount() - 1) << "drawn above the screen";

    // far and off stay active, but neither can take the focus, so the ring is left with no control
    // at all.
    for (Button* b : {topLeft, topRight, middle, lowLeft, lowRight}) b->gameObject()->SetActive(false);
    Frame();
    EXPECT_EQ(ring->focused(), nullptr);
    for (Image* bar : ring->gameObject()->GetComponentsInChildren<Image>(true)) EXPECT_FALSE(bar->gameObject()->activeSelf());
}

}  // namespace
}  // namespace eng::test
