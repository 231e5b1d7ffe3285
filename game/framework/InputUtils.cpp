/*
 * Creates the shared helper on first use and looks up touches in the current frame's list, handing
 * out copies so that a result does not depend on that list afterwards.
 */
#include "game/framework/InputUtils.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "game/framework/SingletonResets.h"

InputUtils& InputUtils::Instance() {
    if (!instance) {
        instance = std::make_unique<InputUtils>();
        SingletonResets::Register([] { ResetForTests(); });
    }
    return *instance;
}

void InputUtils::ResetForTests() { instance.reset(); }

eng::Touch InputUtils::GetNewestTouch() const {
    const auto& touches = eng::Input::touches();
    // Calling back() on an empty list is undefined, hence the check first.
    return touches.empty() ? eng::Touch{} : touches.back();
}

eng::Touch InputUtils::FindTouchInID(int touchID) const {
    for (const eng::Touch& touch : eng::Input::touches()) {
        if (touch.fingerId == touchID) return touch;
    }
    eng::Log::Warning("InputUtils", eng::Str("找不到id为：", touchID, "的Touch"));
    return eng::Touch{};
}
