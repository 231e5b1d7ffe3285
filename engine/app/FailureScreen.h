#pragma once
// What a windowed run shows once it has stopped because the game cannot go on
// (Application::Fail): the message, centred on a dark screen, with how to leave under it,
// until the player closes the window or presses a key. The world is not stepped meanwhile:
// no hook, routine, timer or tween of the game runs; frames are drawn from the scene and its
// UI as they stand, with this screen's canvas over all of it.
// Main thread only.

#include <functional>
#include <string>

namespace eng {

class GameObject;
class Renderer;
class World;

class FailureScreen {
public:
    static constexpr int kSortingOrder = 32000;   // over every canvas, the advert's too
    static constexpr const char* kCanvasName = "FailureScreen";
    static constexpr const char* kMessageName = "failMessage";
    static constexpr const char* kHintName = "failHint";
    static constexpr const char* kHint = "按任意键或关闭窗口退出";

    // Builds the screen's objects in the current world (a top-most canvas with a dark panel,
    // the message and the hint); returns its root.
    static GameObject* Build(const std::string& message);

    // Draws one frame: the world's UI as it stands, then the renderer's frame. The world is
    // not stepped.
    static void Draw(World& world, Renderer& renderer);

    // Builds the screen and draws it until the window is closed, a key is pressed, or
    // `shouldStop` holds (a signal). Returns at once for a headless renderer.
    static void Show(World& world, Renderer& renderer, const std::string& message,
                     const std::function<bool()>& shouldStop);
};

}  // namespace eng
