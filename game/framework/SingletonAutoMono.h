#pragma once
// A component singleton that makes its own scene object on first use:
//   class GameManager : public SingletonAutoMono<GameManager> {
//   public:
//       static constexpr const char* kObjectName = "GameManager";
//       ...
//   };
// GetInstance creates an object named kObjectName that survives scene loads, attaches a T
// and keeps it; once that object has been destroyed, the next call makes a fresh one.
// T's Awake runs inside GetInstance, before the instance is stored: it must not call
// GetInstance of its own type.

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/framework/SingletonResets.h"

template <typename T>
class SingletonAutoMono : public eng::Component {
public:
    static T* GetInstance() {
        static_assert(
            requires { T::kObjectName; },
            "SingletonAutoMono<T>: declare `static constexpr const char* kObjectName` in T, the name of "
            "the object it lives on");
        if (!instance) {
            eng::GameObject* go = eng::GameObject::Create(T::kObjectName);
            eng::DontDestroyOnLoad(go);
            T* component = go->AddComponent<T>();
            instance = component;
            if (!hasReset) {
                hasReset = true;
                SingletonResets::Register([] { ResetForTests(); });
            }
        }
        return instance.Get();
    }

    static bool HasInstance() { return static_cast<bool>(instance); }
    static void ResetForTests() {
        instance.Reset();
        hasReset = false;
    }

private:
    static inline eng::Ref<T> instance;
    static inline bool hasReset = false;
};
