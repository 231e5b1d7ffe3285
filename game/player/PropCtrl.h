#pragma once
// A food prop in the scene: a berry bush, a coconut, a bird's nest. Its object's name picks its
// row of the prop table. The devour trigger offers it while it is ripe; eating it feeds the
// creature and hides the eaten part, which grows back 30 s (real time) later.

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/PropData.h"

class PropCtrl : public eng::Component {
public:
    // Seconds of real time before an eaten prop is ripe again.
    static constexpr float kRegrowTime = 30.f;
    static constexpr const char* kHideNodeName = "hideNode";

    PropData propData;                   // the prop table's row named like this object
    bool isReady = false;                // can be eaten now
    eng::Ref<eng::GameObject> outlineObj;  // outlined, and hidden while it grows back

    // ---- hooks
    void OnEnable() override;   // the first time: InitProp

    // ---- operations
    void InitProp();
    void ShowOutLine();
    void Eat();
    void LifeTimer();

private:
    bool hasInit = false;
};
