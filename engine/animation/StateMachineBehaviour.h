#pragma once
// Game code attached to an animator state: told when the state is entered, every frame while
// it plays, and when it is left. Not a component: each animator makes its own instance of every
// behaviour its controller names, so two enemies built from one prefab share nothing.
//
//   class AnimtorClipState : public eng::StateMachineBehaviour {
//       void OnStateExit(eng::Animator& animator, const eng::AnimatorStateInfo&, int) override;
//   };
//   ENG_REGISTER_STATE_BEHAVIOUR(AnimtorClipState);
//
// A controller names it in a state's "behaviours" list. The calls come in the animator phase of
// the frame, after every Update. Enter comes when a cross-fade into the state starts (or at once
// for Play); Exit when the state has been left: at the end of the cross-fade away from it.

#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/BehaviourRegistry.h"

namespace eng {

class Animator;

class StateMachineBehaviour {
public:
    virtual ~StateMachineBehaviour() = default;

    virtual void OnStateEnter(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
    virtual void OnStateUpdate(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
    virtual void OnStateExit(Animator& /*animator*/, const AnimatorStateInfo& /*state*/, int /*layerIndex*/) {}
};

}  // namespace eng

#define ENG_BEHAVIOUR_CONCAT_INNER(a, b) a##b
#define ENG_BEHAVIOUR_CONCAT(a, b) ENG_BEHAVIOUR_CONCAT_INNER(a, b)
#define ENG_REGISTER_STATE_BEHAVIOUR(Type)                                                  \
    [[maybe_unused]] static const bool ENG_BEHAVIOUR_CONCAT(engBehaviourRegistered_, __LINE__) = \
        ::eng::BehaviourRegistry::Register<Type>(#Type)
