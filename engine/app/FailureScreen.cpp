/*
 * Puts a failure message over the halted game and waits for the player to leave. Show builds the
 * objects once through Build, then loops: pump window events, draw a frame with Draw, sleep. A key
 * press reaches the loop through an event sink that sets a local flag, so the sink must be removed
 * before Show returns.
 */
#include "engine/app/FailureScreen.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Captions.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/window/Window.h"

namespace eng {
namespace {

GameObject* Child(const char* name, GameObject* parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 position,
                  glm::vec2 size) {
    GameObject* go = GameObject::Create(name, true);
    go->transform()->SetParent(parent->transform(), false);
    RectTransform* rect = go->transform()->asRect();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return go;
}

Text* CentredText(const char* name, GameObject* parent, glm::vec2 position, glm::vec2 size, std::string text,
                  int fontSize, glm::vec4 colour) {
    // Both anchors sit at the parent's middle, so position is an offset from there: the message is
    // at 60 and the hint at -220, 280 units apart.
    auto* label = Child(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size)->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = colour;
    label->alignment = TextAnchor::MiddleCenter;
    // A long message (a path, a parser's words) shrinks to fit instead of running off screen.
    label->isBestFit = true;
    // The floor for the shrinking, which starts from 52 for the message and 36 for the hint.
    label->minSize = 20;
    return label;
}

// Frames a second while the screen waits: it only changes when the window does.
constexpr auto kFrameTime = std::chrono::milliseconds(50);
// A key already held when the run failed, or pressed in the same instant, is not an answer.
constexpr auto kKeyGrace = std::chrono::milliseconds(300);

}  // namespace

GameObject* FailureScreen::Build(const std::string& message) {
    GameObject* root = GameObject::Create(kCanvasName, true);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = kSortingOrder;
    root->AddComponent<CanvasScaler>();

    auto* shade = Child("failShade", root, {0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f}, {0.f, 0.f})->AddComponent<Image>();
    // Alpha 1 makes the shade opaque, so the halted scene does not show through behind the words.
    shade->color = {0.06f, 0.06f, 0.08f, 1.f};
    CentredText(kMessageName, root, {0.f, 60.f}, {1500.f, 360.f}, message, 52, {1.f, 1.f, 1.f, 1.f});
    CentredText(kHintName, root, {0.f, -220.f}, {1500.f, 80.f}, Captions::Get("failure.hint", kHint), 36, {0.68f, 0.7f, 0.76f, 1.f});
    canvas->Refresh();
    return root;
}

void FailureScreen::Draw(World& world, Renderer& renderer) {
    UiSystem& ui = UiSystem::Install(world);
    // What BeginFrame would do for the canvases: follow a window that was resized.
    for (Canvas* canvas : ui.canvases()) canvas->Refresh();
    ui.Render();
    renderer.Render();
}

void FailureScreen::Show(World& world, Renderer& renderer, const std::string& message,
                         const std::function<bool()>& shouldStop) {
    // Leaves before Build, so a headless run gets no extra objects in its world and never waits
    // for a key.
    if (renderer.isHeadless()) return;
    Build(message);
    Log::Info("App", "showing the failure on screen until the window is closed or a key is pressed");

    using Clock = std::chrono::steady_clock;
    // The key grace is counted from here, after the screen's objects are built, so the time spent
    // building does not use it up.
    const auto shownAt = Clock::now();
    bool isKeyPressed = false;
    Window* window = Window::Current();
    if (window) {
        window->SetEventSink([&](const SDL_Event& event) {
            // A key held since before the failure sends repeats, which are skipped. A fresh press
            // 200 ms in is ignored too and must be made again; one at 300 ms or later counts.
            if (event.type == SDL_KEYDOWN && !event.key.repeat && Clock::now() - shownAt >= kKeyGrace) isKeyPressed = true;
        });
    }
    // An empty shouldStop is allowed: it is tested before the call because calling an empty
    // std::function throws. The flag is read only here, so a key seen while pumping still lets
    // that pass draw its frame.
    while (!isKeyPressed && !(shouldStop && shouldStop())) {
        if (!renderer.PumpEvents()) break;
        Draw(world, renderer);
        std::this_thread::sleep_for(kFrameTime);
    }
    // The sink holds references to isKeyPressed and shownAt, which die with this call; left in
    // place, a later event would write to a dead variable.
    if (window) window->SetEventSink({});
}

}  // namespace eng
