/*
 * Lets automation work the game's UI by object name and read back its state. tap, toggle and
 * joystick send pointer events straight to the event system, after checking that a press at that
 * point would reach the control. drag and key inject raw input instead, and drag also runs the
 * world's frames itself so that the input is processed. A joystick push stays held between
 * commands until a push of 0, 0 releases it. Refusals are thrown as AutomationError with the
 * reason.
 */
#include "engine/ui/UiCommands.h"

#include <cmath>
#include <string>

#include "engine/automation/Automation.h"
#include "engine/automation/AutomationCommands.h"
#include "engine/automation/AutomationError.h"
#include "engine/automation/CommandArgs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputCommands.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/FocusRing.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/VirtualJoystick.h"

namespace eng {
namespace {

using nlohmann::json;

json Point(glm::vec2 p) { return json::array({p.x, p.y}); }

std::string Where(glm::vec2 p) { return Str("(", std::lround(p.x), ", ", std::lround(p.y), ")"); }

// The event system that takes the command's pointer, or a refusal naming why there is none.
EventSystem& RequireEvents(const char* command) {
    // any() is asked just to tell a switched-off event system from a missing one, so that the two
    // refusals differ.
    if (EventSystem* events = EventSystem::current()) return *events;
    if (EventSystem::any()) throw AutomationError(Str(command, ": input is blocked: the event system is switched off"));
    throw AutomationError(Str(command, ": there is no EventSystem in the scene, so the UI takes no input"));
}

// An object scheduled for destruction can still turn up as active in a search, so it is ruled out
// separately.
bool IsUsable(const GameObject* go) { return go->activeInHierarchy() && !go->isDestroyScheduled(); }

template <typename T>
T* EnabledOn(const GameObject* go) {
    for (T* c : go->GetComponents<T>()) {
        if (c->enabled()) return c;
    }
    return nullptr;
}

glm::vec2 CentreOf(const Transform* t) {
    // The position of a rectangle need not be its middle, so the rect's centre is transformed
    // instead; a plain transform has just its position.
    if (const RectTransform* rect = const_cast<Transform*>(t)->asRect()) return glm::vec2(rect->TransformPoint(glm::vec3(rect->rect().center(), 0.f)));
    return glm::vec2(t->position());
}

// A press and release at the middle of `target`, which must be what a finger there reaches.
glm::vec2 ClickThroughEvents(const char* command, EventSystem& events, GameObject* target) {
    const glm::vec2 at = CentreOf(target->transform());
    GameObject* reached = EventSystem::ClickTargetAt(at);
    // Refuses before any event is sent, so a failed click presses nothing. Raycast serves to name
    // what lies on top.
    if (reached != target) {
        GameObject* top = UiSystem::Find(World::Current()) ? UiSystem::Find(World::Current())->Raycast(at) : nullptr;
        if (!top) throw AutomationError(Str(command, ": nothing under the middle of '", target->name, "' ", Where(at), " takes touches"));
        throw AutomationError(Str(command, ": '", target->name, "' is covered by '", top->name, "' at ", Where(at)));
    }
    events.PointerDown(UiCommands::kTapPointerId, at);
    events.PointerUp(UiCommands::kTapPointerId, at);
    return at;
}

VirtualJoystick* FindJoystick(World& world) {
    VirtualJoystick* named = nullptr;
    VirtualJoystick* first = nullptr;
    // The walk goes on after a first stick is found, since an object named Joystick beats one met
    // earlier under another name.
    world.ForEachObject([&](GameObject* go) {
        if (!IsUsable(go)) return;
        VirtualJoystick* stick = EnabledOn<VirtualJoystick>(go);
        if (!stick) return;
        if (!first) first = stick;
        if (!named && go->name == "Joystick") named = stick;
    });
    return named ? named : first;
}

json StickAnswer(const VirtualJoystick& stick) {
    return {{"thumbDistance", stick.thumbDistance()}, {"horizontal", stick.Horizontal()}, {"vertical", stick.Vertical()}};
}

}  // namespace

// The commands keep the world pointer and, for drag, a copy of host, so the world must outlive
// them.
void UiCommands::Install(AutomationCommands& commands, Host host) {
    World* world = host.world;

    commands.Register("tap", [world](const json& command) {
        const std::string& name = CommandArgs(command, {"name"}).String("name");
        EventSystem& events = RequireEvents("tap");
        // Several screens may each have a button of that name (a dialog's "closeBtn" over
        // another's): the one a finger can reach is meant, and otherwise the first, whose refusal
        // then says what covers it.
        GameObject* target = nullptr;
        GameObject* reachable = nullptr;
        bool isAnyFound = false;
        world->ForEachObject([&](GameObject* go) {
            if (reachable || !IsUsable(go) || go->name != name) return;
            Selectable* control = EnabledOn<Button>(go);
            if (!control) control = EnabledOn<Toggle>(go);
            if (!control) return;
            // Set before the interactable test, so that a name matching just switched-off controls
            // gets its own refusal below.
            isAnyFound = true;
            if (!control->IsInteractable()) return;
            if (!target) target = go;
            if (EventSystem::ClickTargetAt(CentreOf(go->transform())) == go) reachable = go;
        });
        if (reachable) target = reachable;
        if (!target) {
            if (isAnyFound) throw AutomationError(Str("tap: '", name, "' is not interactable"));
            throw AutomationError(Str("tap: no active button or toggle is named '", name, "'"));
        }
        const glm::vec2 at = ClickThroughEvents("tap", events, target);
        return json{{"position", Point(at)}};
    });

    commands.Register("toggle", [world](const json& command) {
        const CommandArgs args(command, {"name", "value"});
        const std::string& name = args.String("name");
        const bool value = args.Bool("value");
        EventSystem& events = RequireEvents("toggle");
        Toggle* toggle = nullptr;
        // Takes the first enabled toggle of that name, even where tap would prefer a later one
        // that is not covered.
        world->ForEachObject([&](GameObject* go) {
            if (!toggle && IsUsable(go) && go->name == name) toggle = EnabledOn<Toggle>(go);
        });
        if (!toggle) throw AutomationError(Str("toggle: no active toggle is named '", name, "'"));
        // Comes before the interactable and cover checks, so asking for the present value succeeds
        // even on a blocked toggle. A click flips, so clicking here would undo the wanted state.
        if (toggle->isOn == value) return json{{"isOn", value}, {"changed", false}};
        if (!toggle->IsInteractable()) throw AutomationError(Str("toggle: '", name, "' is not interactable"));
        ClickThroughEvents("toggle", events, toggle->gameObject());
        // A click just asks for the flip, and a group may refuse to turn its last toggle off, so
        // the result is read back.
        if (toggle->isOn != value) {
            throw AutomationError(Str("toggle: '", name, "' stays ", value ? "off" : "on",
                                      " when clicked (its group keeps one toggle on)"));
        }
        return json{{"isOn", value}, {"changed", true}};
    });

    commands.Register("drag", [world, host](const json& command) {
        // The finger starts and ends on the screen.
        const CommandArgs args(command, {"x", "y", "dx", "dy", "frames"});
        const double width = Screen::width();
        const double height = Screen::height();
        const glm::vec2 from(static_cast<float>(args.OptionalNumber("x", 0, width).value_or(width * 0.5)),
                             static_cast<float>(args.OptionalNumber("y", 0, height).value_or(height * 0.5)));
        if (args.Has("x") != args.Has("y")) args.Refuse("needs both \"x\" and \"y\", or neither (the screen's middle)");
        // The bounds keep the end point on the screen: from x 640 on a width of 1280, dx may run
        // from -640 to 640.
        const glm::vec2 delta(static_cast<float>(args.Number("dx", -from.x, width - from.x)),
                              static_cast<float>(args.Number("dy", -from.y, height - from.y)));
        const int frames = static_cast<int>(args.OptionalInteger("frames", 1, kMaxDragFrames).value_or(kDefaultDragFrames));
        EventSystem& events = RequireEvents("drag");
        GameObject* target = EventSystem::DragTargetAt(from);
        if (!target) throw AutomationError(Str("drag: nothing at ", Where(from), " takes a drag (is a view open?)"));
        // Copied now because the frames run below could destroy the target before the answer is
        // built.
        const std::string targetName = target->name;

        const double frameDelta = 1.0 / host.fps;
        // Returns whether a frame ran, which is added to ran as 0 or 1. Once the host is quitting
        // the world is no longer ticked, and the reported count comes out lower.
        auto frame = [&] {
            if (host.isQuitting && host.isQuitting()) return false;
            world->Tick(frameDelta);
            return true;
        };
        bool isDragged = false;
        int ran = 0;
        // Each injected touch is followed by a tick, so the world gets one phase per frame. With
        // frames at 10, one Began, ten Moved and one Ended make 12 frames.
        Input::InjectTouch(kDragFingerId, TouchPhase::Began, from);
        ran += frame();
        for (int i = 1; i <= frames; ++i) {
            // Measured from the start rather than added up step by step, so rounding does not
            // build up and the last move lands on from + delta.
            Input::InjectTouch(kDragFingerId, TouchPhase::Moved, from + delta * (static_cast<float>(i) / static_cast<float>(frames)));
            ran += frame();
            // Looked up again after each frame, since the pointer may be gone by then. One frame
            // seen dragging is enough for the answer.
            const PointerEventData* data = events.pointer(kDragFingerId);
            isDragged = isDragged || (data && data->dragging);
        }
        Input::InjectTouch(kDragFingerId, TouchPhase::Ended, from + delta);
        ran += frame();
        return json{{"target", targetName}, {"from", Point(from)}, {"to", Point(from + delta)}, {"frames", ran}, {"isDragged", isDragged}};
    });

    commands.Register("joystick", [world](const json& command) {
        const CommandArgs args(command, {"x", "y"});
        const double x = args.Number("x", -1, 1);
        const double y = args.Number("y", -1, 1);
        VirtualJoystick* stick = FindJoystick(*world);
        if (!stick) throw AutomationError("joystick: there is no active virtual joystick (an object named 'Joystick')");
        EventSystem& events = RequireEvents("joystick");
        const glm::vec2 push(static_cast<float>(x), static_cast<float>(y));
        // A zero push lifts the pointer where it last was; if none is held, the command just
        // reports the stick.
        if (push == glm::vec2(0.f)) {
            if (const PointerEventData* held = events.pointer(kJoystickPointerId)) events.PointerUp(kJoystickPointerId, held->position);
            return StickAnswer(*stick);
        }
        const RectTransform* base = stick->background.Get();
        if (!base) throw AutomationError("joystick: the joystick has no background to push against");
        // A further push while the pointer is held moves it without a new press, so the cover
        // check applies to the first push alone.
        if (!events.IsPointerDown(kJoystickPointerId)) {
            const glm::vec2 at(base->position());
            if (EventSystem::PressTargetAt(at) != stick->gameObject()) {
                throw AutomationError(Str("joystick: the stick's base at ", Where(at), " does not take touches there (is it covered?)"));
            }
            events.PointerDown(kJoystickPointerId, at);
        }
        // The stick's reach in the pointer's coordinates: a base 200 wide at scale 1.5 with a
        // handleRange of 1 gives 150, so a push of x 0.5 puts the pointer 75 to the right of the
        // base's position.
        const float radius = base->rect().width * 0.5f * std::abs(base->lossyScale().x) * stick->handleRange;
        events.PointerMove(kJoystickPointerId, glm::vec2(base->position()) + push * radius);
        return StickAnswer(*stick);
    });

    commands.Register("key", [](const json& command) {
        const CommandArgs args(command, {"key", "action"});
        const std::string& keyName = args.String("key");
        const std::string& action = args.OneOf("action", {"down", "up"});
        const std::optional<KeyCode> key = ParseKeyCode(keyName);
        if (!key) throw AutomationError(Str("key: no key is named '", keyName, "' (names like LeftShift, A, W, Space, LeftArrow)"));
        Input::InjectKey(*key, action == "down");
        return json{{"key", std::string(KeyCodeName(*key))}, {"action", action}};
    });

    commands.Register("focus", [world](const json& command) {
        CommandArgs(command, {});
        json answer{{"focused", nullptr}, {"screen", nullptr}};
        world->ForEachObject([&](GameObject* go) {
            // The first enabled ring with a parent decides, and later objects are skipped once
            // screen is filled in. Without such a ring both answers stay null; a ring with nothing
            // focused gives a screen and a null focus.
            if (!answer["screen"].is_null() || !IsUsable(go)) return;
            FocusRing* ring = EnabledOn<FocusRing>(go);
            const Transform* scope = ring ? go->transform()->parent() : nullptr;
            if (!scope) return;
            answer["screen"] = scope->gameObject()->name;
            if (Selectable* control = ring->focused()) answer["focused"] = control->gameObject()->name;
        });
        return answer;
    });

    commands.Register("text", [world](const json& command) {
        const std::string& name = CommandArgs(command, {"name"}).String("name");
        const Text* found = nullptr;
        GameObject* firstNamed = nullptr;
        world->ForEachObject([&](GameObject* go) {
            if (found || !IsUsable(go) || go->name != name) return;
            if (!firstNamed) firstNamed = go;
            found = EnabledOn<Text>(go);
        });
        // An object of that name with its own enabled Text wins, even if met later. Failing that,
        // the search goes below the first object of the name.
        if (!found && firstNamed) found = firstNamed->GetComponentInChildren<Text>();
        if (!firstNamed) throw AutomationError(Str("text: no active object is named '", name, "'"));
        if (!found) throw AutomationError(Str("text: '", name, "' has no Text on it or below it"));
        return json{{"text", found->text}};
    });
}

void RegisterUiCommands(World& world, int fps) {
    UiSystem::Install(world);
    UiCommands::Host host;
    host.world = &world;
    // drag divides by fps, so zero or less becomes 60. isQuitting is left empty, which drag checks
    // before calling it.
    host.fps = fps > 0 ? fps : 60;
    UiCommands::Install(Automation::Commands(), std::move(host));
    InputCommands::Install(Automation::Commands());
}

}  // namespace eng
