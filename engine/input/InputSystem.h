#pragma once
// Steps Input with the frame: the queued events are applied at the very start of each frame,
// before any component runs. Made on the world by the UI or by the app at start-up; a test
// that reads keys without any UI installs it itself. It also plugs Input into the open
// window's event sink, so SDL events reach it.

#include "engine/core/Subsystem.h"

namespace eng {

class World;

class InputSystem final : public Subsystem {
public:
    static constexpr int kOrder = -1000;   // before every other subsystem's BeginFrame

    InputSystem();
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The world's input system, made now if it has none (Input starts from nothing held).
    static InputSystem& Install(World& world);

    void BeginFrame() override;

private:
    void ConnectWindow();
    bool isConnected_ = false;
};

}  // namespace eng
