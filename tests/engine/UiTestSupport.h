#pragma once
// Shared bits of the UI tests: a world with a screen of a chosen size, a 1920×1080-reference
// canvas, an event system, and a quick way to place UI objects.

#include <string>

#include <glm/vec2.hpp>
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

namespace eng::test {

// Placement of a UI object against its parent.
struct Place {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.f};   // anchored position
    glm::vec2 size{100.f};     // size delta
};

class UiTest : public ::testing::Test {
protected:
    explicit UiTest(int width = 1280, int height = 720) {
        Screen::SetSize(width, height);
        ui = &UiSystem::Install(world);
        canvasObject = GameObject::Create("Canvas", true);
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<CanvasScaler>();
        canvas->Refresh();
        eventSystemObject = GameObject::Create("EventSystem");
        events = eventSystemObject->AddComponent<EventSystem>();
    }
    ~UiTest() override { Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight); }

    // A UI object under `parent` (the canvas when null).
    GameObject* Node(const std::string& name, const Place& place, GameObject* parent = nullptr) {
        GameObject* go = GameObject::Create(name, true);
        go->transform()->SetParent((parent ? parent : canvasObject)->transform(), false);
        RectTransform* rect = go->transform()->asRect();
        rect->SetAnchorMin(place.anchorMin);
        rect->SetAnchorMax(place.anchorMax);
        rect->SetPivot(place.pivot);
        rect->SetSizeDelta(place.size);
        rect->SetAnchoredPosition(place.position);
        return go;
    }
    // A UI object with an image that takes touches.
    Image* Panel(const std::string& name, const Place& place, GameObject* parent = nullptr) {
        return Node(name, place, parent)->AddComponent<Image>();
    }
    // The rectangle of `go` in screen pixels.
    static Rect ScreenRect(GameObject* go) {
        glm::vec3 c[4];
        go->transform()->asRect()->GetWorldCorners(c);
        return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    }
    static glm::vec2 Centre(GameObject* go) { return ScreenRect(go).center(); }

    void Frame(double dt = 1.0 / 60.0) { world.Tick(dt); }
    // A finger down, then up, at `p` (one frame each).
    void Click(glm::vec2 p, int finger = 0) {
        Input::InjectTouch(finger, TouchPhase::Began, p);
        Frame();
        Input::InjectTouch(finger, TouchPhase::Ended, p);
        Frame();
    }

    World world;
    UiSystem* ui = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
    GameObject* eventSystemObject = nullptr;
    EventSystem* events = nullptr;
};

}  // namespace eng::test
