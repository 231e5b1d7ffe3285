#pragma once
// A plain singleton created on first use and kept for the life of the process:
//   class EventManager : public BaseManager<EventManager> { ... };
//   EventManager::GetInstance().TriggerEvent(PathData::Event_UpdateCoin);
// Whatever T's default constructor does happens on the first GetInstance call.

#include <memory>

#include "game/framework/SingletonResets.h"

template <typename T>
class BaseManager {
public:
    static T& GetInstance() {
        if (!instance) {
            // Stored before the reset is registered: a constructor that reaches another
            // manager registers that one first, and the newest is reset first.
            instance = std::make_unique<T>();
            SingletonResets::Register([] { ResetForTests(); });
        }
        return *instance;
    }

    static bool HasInstance() { return instance != nullptr; }
    // Forgets the instance; the next GetInstance builds a new one.
    static void ResetForTests() { instance.reset(); }

protected:
    BaseManager() = default;
    ~BaseManager() = default;

private:
    static inline std::unique_ptr<T> instance;
};
