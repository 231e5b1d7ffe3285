#pragma once
// Put on the animator states that must play out before the player may do anything else
// ("Atk_1", "Hurt"): leaving such a state lets the player controller take requests again.
// The creature templates serve enemies too, so only an animator whose model hangs under the
// object tagged "Player" speaks to the controller.

#include "engine/animation/StateMachineBehaviour.h"

class AnimtorClipState : public eng::StateMachineBehaviour {
public:
    void OnStateEnter(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layerIndex) override;
    void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo& state, int layerIndex) override;
};
