#pragma once
// A component singleton placed in a scene: it records itself when it is created and survives
// scene loads. GetInstance creates nothing; it is null until such a component exists. When
// several are created, the last one wins.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/framework/SingletonResets.h"

template <typename T>
class SingletonMono : public eng::Component {
public:
    static T* GetInstance() { return instance.Get(); }
    static void ResetForTests() { instance.Reset(); }

    // Subclasses that override Awake call SingletonMono<T>::Awake() first.
    void Awake() override {
        eng::DontDestroyOnLoad(gameObject());
        instance = static_cast<T*>(this);
    }

private:
    static inline eng::Ref<T> instance;
};
