/*
 * Collects keyboard, mouse and touch input as it arrives and turns it into one steady picture per
 * frame. SDL events go through HandleEvent to the Inject methods, which append to a queue;
 * BeginFrame ends the last frame's edges and deltas, then applies the queue in order, and the
 * query methods read the result. Some bookkeeping runs ahead of that, on arrival: which finger ids
 * are taken and whether the left mouse button was last queued as down. Controllers bypass the
 * queue and are polled at the end of BeginFrame.
 */
#include "engine/input/Input.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Gamepad.h"

namespace eng {
namespace {

struct QueuedEvent {
    enum class Kind { Key, TouchBegan, TouchMoved, TouchEnded, TouchCanceled, MouseButton, MouseMove, Scroll, ReleaseAll };
    Kind kind = Kind::Key;
    KeyCode key = KeyCode::None;
    bool isDown = false;
    int id = 0;                  // finger or mouse button
    glm::vec2 position{0.f};     // or the scroll notches
};

// An SDL finger and the small id the game knows it by.
struct SdlFinger {
    SDL_TouchID device = 0;
    SDL_FingerID finger = 0;
    int id = 0;
};

// The held arrays last from frame to frame; the Down and Up arrays, mouseDelta and scroll cover
// one frame and are cleared by BeginFrame.
struct State {
    std::vector<Touch> touches;
    std::array<bool, kKeyCodeCount> keyHeld{}, keyDown{}, keyUp{};
    std::array<bool, Input::kMouseButtonCount> mouseHeld{}, mouseDown{}, mouseUp{};
    glm::vec2 mousePosition{0.f};
    glm::vec2 mouseDelta{0.f};
    glm::vec2 scroll{0.f};
    std::vector<QueuedEvent> queue;
    bool isMouseTouch = true;

    // Kept as events arrive, ahead of the frame that applies them.
    std::vector<SdlFinger> sdlFingers;
    // The left button as of the last queued event, which can differ from mouseHeld until the next
    // BeginFrame; FreeFingerId needs the newer answer.
    bool isLeftMouseDownQueued = false;
    // Unknown axis names already logged, so a GetAxis call made each frame complains once until
    // Reset.
    std::set<std::string, std::less<>> reportedAxes;
};

State& S() {
    static State state;
    return state;
}

Touch* Find(int fingerId) {
    for (Touch& t : S().touches) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

// A lifted touch stays in the list until the next BeginFrame, so the game gets to see how it
// ended.
bool IsLifted(const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }

// Deltas add up over the frame: moves from 10 to 14 to 20 give 4 + 6 = 10. A touch that began this
// frame keeps its Began phase however far it moves; only a resting one turns to Moved.
void MoveTouch(Touch& t, glm::vec2 position) {
    t.deltaPosition += position - t.position;
    t.position = position;
    if (t.phase == TouchPhase::Stationary && t.deltaPosition != glm::vec2(0.f)) t.phase = TouchPhase::Moved;
}

void ApplyTouch(QueuedEvent::Kind kind, int id, glm::vec2 position) {
    State& s = S();
    Touch* t = Find(id);
    switch (kind) {
    case QueuedEvent::Kind::TouchBegan:
        if (t && !IsLifted(*t)) {
            MoveTouch(*t, position);   // a second "down" of a finger that is down: it moved
            return;
        }
        // The same finger id was lifted and is pressed again before the list was cleared: the old
        // record goes, so an id is in the list once at most.
        if (t) s.touches.erase(s.touches.begin() + (t - s.touches.data()));
        s.touches.push_back(Touch{id, position, glm::vec2(0.f), TouchPhase::Began, position, true});
        return;
    case QueuedEvent::Kind::TouchMoved:
        if (t && !IsLifted(*t)) MoveTouch(*t, position);
        return;
    case QueuedEvent::Kind::TouchEnded:
    case QueuedEvent::Kind::TouchCanceled:
        if (t && !IsLifted(*t)) {
            // The last stretch of movement is counted first; the phase is set after it because
            // MoveTouch may turn Stationary into Moved.
            MoveTouch(*t, position);
            t->phase = kind == QueuedEvent::Kind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
        }
        return;
    default:
        return;
    }
}

void Apply(const QueuedEvent& e) {
    State& s = S();
    switch (e.kind) {
    case QueuedEvent::Kind::Key: {
        const auto k = static_cast<std::size_t>(e.key);
        if (e.key == KeyCode::None || k >= s.keyHeld.size()) return;
        // Edges fire on a change only, and both can be set in one frame: a quick tap queued as
        // down then up leaves keyDown and keyUp true and keyHeld false, so it is not lost.
        if (e.isDown && !s.keyHeld[k]) s.keyDown[k] = true;
        if (!e.isDown && s.keyHeld[k]) s.keyUp[k] = true;
        s.keyHeld[k] = e.isDown;
        return;
    }
    case QueuedEvent::Kind::TouchBegan:
    case QueuedEvent::Kind::TouchMoved:
    case QueuedEvent::Kind::TouchEnded:
    case QueuedEvent::Kind::TouchCanceled:
        ApplyTouch(e.kind, e.id, e.position);
        return;
    case QueuedEvent::Kind::MouseButton: {
        if (e.id < 0 || e.id >= Input::kMouseButtonCount) return;
        const auto b = static_cast<std::size_t>(e.id);
        // A click carries its own position, so the pointer is moved there first; the delta is
        // right even without a motion event before it.
        s.mouseDelta += e.position - s.mousePosition;
        s.mousePosition = e.position;
        if (e.isDown && !s.mouseHeld[b]) s.mouseDown[b] = true;
        if (!e.isDown && s.mouseHeld[b]) s.mouseUp[b] = true;
        const bool wasHeld = s.mouseHeld[b];
        s.mouseHeld[b] = e.isDown;
        // With mouse touch on, the left button acts as finger 0, which FreeFingerId keeps away
        // from real fingers while the button is down.
        if (b == 0 && s.isMouseTouch && wasHeld != e.isDown) {
            ApplyTouch(e.isDown ? QueuedEvent::Kind::TouchBegan : QueuedEvent::Kind::TouchEnded, 0, e.position);
        }
        return;
    }
    case QueuedEvent::Kind::MouseMove:
        s.mouseDelta += e.position - s.mousePosition;
        s.mousePosition = e.position;
        if (s.mouseHeld[0] && s.isMouseTouch) ApplyTouch(QueuedEvent::Kind::TouchMoved, 0, e.position);
        return;
    case QueuedEvent::Kind::Scroll:
        s.scroll += e.position;
        return;
    case QueuedEvent::Kind::ReleaseAll:
        // Held keys and buttons get a normal release edge, so code waiting for GetKeyUp is not
        // left hanging, while touches end as Canceled rather than Ended.
        for (std::size_t k = 0; k < s.keyHeld.size(); ++k) {
            if (s.keyHeld[k]) s.keyUp[k] = true;
            s.keyHeld[k] = false;
        }
        for (std::size_t b = 0; b < s.mouseHeld.size(); ++b) {
            if (s.mouseHeld[b]) s.mouseUp[b] = true;
            s.mouseHeld[b] = false;
        }
        for (Touch& t : s.touches) {
            if (!IsLifted(t)) t.phase = TouchPhase::Canceled;
        }
        return;
    }
}

void Queue(QueuedEvent e) { S().queue.push_back(e); }

// Window coordinates (top-left origin, window units) → screen pixels with the origin at the
// lower-left; a high-density display has more pixels than window units.
glm::vec2 FromWindow(Uint32 windowId, float x, float y) {
    // The scale stays 1 for an unknown window or one of zero size, which would divide by zero. In
    // an 800x600 window on a 1600x1200 screen, (100, 50) becomes (200, 1200 - 100) = (200, 1100).
    float sx = 1.f, sy = 1.f;
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (w > 0 && h > 0) {
            sx = static_cast<float>(Screen::width()) / static_cast<float>(w);
            sy = static_cast<float>(Screen::height()) / static_cast<float>(h);
        }
    }
    return {x * sx, static_cast<float>(Screen::height()) - y * sy};
}

// SDL gives finger positions as shares of the window from the top-left, so y is turned over:
// (0.25, 0.25) on 1600x1200 is (400, 900).
glm::vec2 FromNormalised(float x, float y) {
    return {x * static_cast<float>(Screen::width()), (1.f - y) * static_cast<float>(Screen::height())};
}

// SDL numbers the middle button before the right one, the game after it. Other buttons give -1,
// which HandleEvent drops.
int MouseButtonIndex(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

// The smallest id no finger holds (0 stays with the mouse while its button is down).
int FreeFingerId() {
    const State& s = S();
    for (int id = 0;; ++id) {
        if (id == 0 && s.isMouseTouch && s.isLeftMouseDownQueued) continue;
        // Both lists count: sdlFingers knows fingers whose down is still queued, touches holds
        // lifted ones not yet cleared. With 0 and 2 taken the answer is 1; the lists are finite,
        // so the loop ends.
        const bool taken = std::any_of(s.sdlFingers.begin(), s.sdlFingers.end(), [&](const SdlFinger& f) { return f.id == id; }) ||
                           std::any_of(s.touches.begin(), s.touches.end(), [&](const Touch& t) { return t.fingerId == id; });
        if (!taken) return id;
    }
}

void HandleFinger(const SDL_TouchFingerEvent& e) {
    State& s = S();
    if (e.touchId == SDL_MOUSE_TOUCHID) return;  // made up by SDL from the mouse, which we read directly
    const glm::vec2 position = FromNormalised(e.x, e.y);
    auto it = std::find_if(s.sdlFingers.begin(), s.sdlFingers.end(),
                           [&](const SdlFinger& f) { return f.device == e.touchId && f.finger == e.fingerId; });
    if (e.type == SDL_FINGERDOWN) {
        if (it != s.sdlFingers.end()) return;
        const int id = FreeFingerId();
        s.sdlFingers.push_back({e.touchId, e.fingerId, id});
        Input::InjectTouch(id, TouchPhase::Began, position);
        return;
    }
    // Motion or lift of a finger with no entry, for instance one still on the glass after
    // ReleaseAll cleared the list; it counts again from its next down.
    if (it == s.sdlFingers.end()) return;
    const int id = it->id;
    if (e.type == SDL_FINGERMOTION) {
        Input::InjectTouch(id, TouchPhase::Moved, position);
    } else {
        s.sdlFingers.erase(it);
        Input::InjectTouch(id, TouchPhase::Ended, position);
    }
}

}  // namespace

// ---- touches

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) {
        Log::Error("Input", Str("GetTouch(", index, "): there are ", touches.size(), " touches; check touchCount first"));
        return Touch{};
    }
    return touches[static_cast<std::size_t>(index)];
}

// This reference and FindTouch's pointer look into the live list; read them within the frame,
// since BeginFrame may erase or move the touches.
const std::vector<Touch>& Input::touches() { return S().touches; }

const Touch* Input::FindTouch(int fingerId) { return Find(fingerId); }

// ---- keys

namespace {
std::size_t KeyIndex(KeyCode key) {
    const auto k = static_cast<std::size_t>(key);
    return k < static_cast<std::size_t>(kKeyCodeCount) ? k : 0;
}
bool ValidButton(int button) { return button >= 0 && button < Input::kMouseButtonCount; }
}  // namespace

bool Input::GetKey(KeyCode key) { return key != KeyCode::None && S().keyHeld[KeyIndex(key)]; }
bool Input::GetKeyDown(KeyCode key) { return key != KeyCode::None && S().keyDown[KeyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return key != KeyCode::None && S().keyUp[KeyIndex(key)]; }
bool Input::anyKey() {
    const State& s = S();
    return std::any_of(s.keyHeld.begin(), s.keyHeld.end(), [](bool b) { return b; }) ||
           std::any_of(s.mouseHeld.begin(), s.mouseHeld.end(), [](bool b) { return b; });
}

// ---- mouse

bool Input::GetMouseButton(int button) { return ValidButton(button) && S().mouseHeld[static_cast<std::size_t>(button)]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().mouseDown[static_cast<std::size_t>(button)]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().mouseUp[static_cast<std::size_t>(button)]; }
glm::vec2 Input::mousePosition() { return S().mousePosition; }
glm::vec2 Input::mouseScrollDelta() { return S().scroll; }
bool Input::isMouseTouch() { return S().isMouseTouch; }
void Input::SetMouseTouch(bool mouseIsTouch) { S().isMouseTouch = mouseIsTouch; }

// ---- axes

float Input::GetAxis(std::string_view axisName) {
    const State& s = S();
    auto key = [&](KeyCode k) { return s.keyHeld[KeyIndex(k)] ? 1.f : 0.f; };
    if (axisName == "Mouse X") return s.mouseDelta.x * kMouseAxisScale;
    if (axisName == "Mouse Y") return s.mouseDelta.y * kMouseAxisScale;
    if (axisName == "Mouse ScrollWheel") return s.scroll.y * kScrollAxisScale;
    if (axisName == "Horizontal") return key(KeyCode::RightArrow) - key(KeyCode::LeftArrow);
    if (axisName == "Vertical") return key(KeyCode::UpArrow) - key(KeyCode::DownArrow);
    if (S().reportedAxes.insert(std::string(axisName)).second) {
        Log::Error("Input", Str("GetAxis: no axis is named '", axisName,
                                "'; the axes are Mouse X, Mouse Y, Mouse ScrollWheel, Horizontal and Vertical"));
    }
    return 0.f;
}

// ---- feeding

void Input::HandleEvent(const SDL_Event& event) {
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is not a new press. Letting it through would press a key again after
        // ReleaseAll had let it go.
        if (event.key.repeat) return;
        const KeyCode key = KeyCodeFromSdl(event.key.keysym.sym);
        if (key != KeyCode::None) InjectKey(key, event.type == SDL_KEYDOWN);
        return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) return;  // made up by SDL from a finger we already have
        const int button = MouseButtonIndex(event.button.button);
        if (button < 0) return;
        InjectMouseButton(button, event.type == SDL_MOUSEBUTTONDOWN,
                          FromWindow(event.button.windowID, static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
        return;
    }
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) return;
        InjectMouseMove(FromWindow(event.motion.windowID, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
        return;
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID) return;
        const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        InjectScroll(glm::vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)) * flip);
        return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
        HandleFinger(event.tfinger);
        return;
    case SDL_WINDOWEVENT:
        // The matching key-up or button-up may go to another window, which would leave the key or
        // button held here.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseAll();
        return;
    default:
        Gamepad::HandleEvent(event);
        return;
    }
}

void Input::PumpSdlInputEvents() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_PumpEvents();
    // Joysticks and controllers (0x600..0x6ff), then fingers; what a frame leaves waits for the next.
    const Uint32 ranges[][2] = {{SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1}, {SDL_FINGERDOWN, SDL_FINGERMOTION}};
    // Each range is emptied in batches: 150 waiting events come as 64, 64 and 22, then 0 ends the
    // loop, as does a negative error result. Events outside both ranges, such as keys and mouse,
    // stay in SDL's queue.
    SDL_Event events[64];
    for (const auto& range : ranges) {
        int n = 0;
        while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, range[0], range[1])) > 0) {
            for (int i = 0; i < n; ++i) HandleEvent(events[i]);
        }
    }
}

void Input::InjectKey(KeyCode key, bool isDown) {
    if (key == KeyCode::None || key == KeyCode::Count) return;
    Queue({QueuedEvent::Kind::Key, key, isDown, 0, {}});
}

void Input::InjectTouch(int fingerId, TouchPhase phase, glm::vec2 position) {
    QueuedEvent::Kind kind;
    // Stationary is not an event but the phase BeginFrame gives a touch that nothing has moved
    // yet, so injecting it does nothing.
    switch (phase) {
    case TouchPhase::Began: kind = QueuedEvent::Kind::TouchBegan; break;
    case TouchPhase::Moved: kind = QueuedEvent::Kind::TouchMoved; break;
    case TouchPhase::Ended: kind = QueuedEvent::Kind::TouchEnded; break;
    case TouchPhase::Canceled: kind = QueuedEvent::Kind::TouchCanceled; break;
    default: return;
    }
    Queue({kind, KeyCode::None, false, fingerId, position});
}

void Input::InjectMouseButton(int button, bool isDown, glm::vec2 position) {
    if (!ValidButton(button)) {
        Log::Error("Input", Str("InjectMouseButton(", button, "): buttons are 0 (left), 1 (right) and 2 (middle)"));
        return;
    }
    // Set now, not when applied: with mouse touch on, a finger landing before the next frame must
    // already find id 0 taken.
    if (button == 0) S().isLeftMouseDownQueued = isDown;
    Queue({QueuedEvent::Kind::MouseButton, KeyCode::None, isDown, button, position});
}

void Input::InjectMouseMove(glm::vec2 position) { Queue({QueuedEvent::Kind::MouseMove, KeyCode::None, false, 0, position}); }

void Input::InjectScroll(glm::vec2 notches) { Queue({QueuedEvent::Kind::Scroll, KeyCode::None, false, 0, notches}); }

void Input::ReleaseAll() {
    State& s = S();
    // Arrival bookkeeping is cleared at once, but the release itself is queued, so events that
    // came earlier are applied before it.
    s.sdlFingers.clear();
    s.isLeftMouseDownQueued = false;
    Queue({QueuedEvent::Kind::ReleaseAll, KeyCode::None, false, 0, {}});
}

// ---- frame

void Input::BeginFrame() {
    State& s = S();
    // Lifted touches have had their frame and go first; the loop below would reset their phase to
    // Stationary and they would not be recognised as lifted.
    std::erase_if(s.touches, IsLifted);
    for (Touch& t : s.touches) {
        t.deltaPosition = glm::vec2(0.f);
        t.phase = TouchPhase::Stationary;
        t.isNew = false;
    }
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.mouseDown.fill(false);
    s.mouseUp.fill(false);
    s.mouseDelta = glm::vec2(0.f);
    s.scroll = glm::vec2(0.f);

    std::vector<QueuedEvent> queue;
    // Swapped out rather than walked in place: anything queued meanwhile lands in the emptied
    // member and waits for the next frame.
    queue.swap(s.queue);
    for (const QueuedEvent& e : queue) Apply(e);
    Gamepad::BeginFrame();
}

void Input::Reset() {
    // Mouse touch is a setting rather than input, so it outlives the reset; queued events, held
    // keys and finger ids do not.
    const bool mouseTouch = S().isMouseTouch;
    S() = State{};
    S().isMouseTouch = mouseTouch;
    Gamepad::Reset();
}

}  // namespace eng
