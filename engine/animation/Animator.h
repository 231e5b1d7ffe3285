#pragma once
// Plays an animator controller on the joints below its object: per layer a current state, and
// while cross-fading the next one; automatic transitions at exit time; animation events handed
// to every component of the object; state behaviours told of enter, update and exit. Steps on
// game time in the Animate phase (AnimatorSystem), scaled by `speed` and each state's speed.
//
//   animator->CrossFade("Atk_1", 0.05f, 0, 0.f);       // blend over 5 % of Atk_1's length, from its start
//   if (animator->GetCurrentAnimatorStateInfo(0).IsName("Hurt")) ...
//
// Choices worth knowing:
// - While a layer cross-fades, its current state is the one being left, until the blend ends.
// - Events fire for the state being faded into and for a state playing alone, once each time
//   playback passes them (every pass of a looping clip; an event at 0 also at the very start).
//   The events of a state being faded out do not fire.
// - Enter comes when a cross-fade into a state starts (at once for Play); Exit when the state is
//   left: at the end of the cross-fade away from it, at once for Play. All behaviour calls and
//   events are delivered in the Animate phase, after the pose of the frame has been written.
// - A time offset of kKeepTime (the default) starts the state from its beginning unless the
//   layer already plays it or fades into it; then nothing happens, so a state requested every
//   step keeps running. Any other offset always (re)starts it.
// - Joints a state does not animate take their rest pose: their local pose when the animator
//   first bound its controller (Awake, or the first call after the controller was set).
// - The state is kept while the animator is disabled.

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimatorStateInfo.h"
#include "engine/animation/JointPose.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {

class StateMachineBehaviour;
class Transform;

class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> controller;   // a new one is bound on the next call or frame
    float speed = 1.f;                                // multiplies every state's speed; 0 or more

    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    // A stable 32-bit hash of a name (FNV-1a), the same in every run and on every machine.
    static int StringToHash(std::string_view name);

    // ---- hooks
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // ---- playing states
    // Switches the layer to the state at once. `normalizedTime`: where to start it (see kKeepTime).
    void Play(std::string_view stateName, int layer = 0, float normalizedTime = kKeepTime);
    // Blends from the current pose into the state over `normalizedTransitionDuration` of the
    // state's length (seconds of game time × speed), starting it at `normalizedTimeOffset`.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = 0,
                   float normalizedTimeOffset = kKeepTime);
    // The same with the duration and the offset in seconds.
    void CrossFadeInFixedTime(std::string_view stateName, float transitionSeconds, int layer = 0,
                              float timeOffsetSeconds = kKeepTime);

    // ---- state information
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer);
    // The state being faded into; an empty record (nameHash 0) when the layer is not blending.
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer);
    bool IsInTransition(int layer);
    // By state name hash or "Layer.State" hash.
    bool HasState(int layer, int stateHash);
    bool HasState(std::string_view stateName, int layer = 0) { return HasState(layer, StringToHash(stateName)); }
    int layerCount();
    // -1 when there is no layer of that name.
    int GetLayerIndex(std::string_view layerName);
    float GetLayerWeight(int layer);
    void SetLayerWeight(int layer, float weight);

    // ---- stepping
    // Finds the joints again and takes their current local poses as the rest poses; for a model
    // built (or rebuilt) in code after the animator bound its controller. Playback is kept.
    void Rebind();
    // Advances by `deltaTime` seconds of game time, writes the pose, delivers events and
    // behaviour calls. The animator system calls it every frame; call it yourself only on an
    // animator you keep disabled.
    void Advance(float deltaTime);

private:
    struct Playback {
        int state = -1;
        double time = 0;          // normalised
        double exitFrom = 0;      // exit times passed after this are still to be acted on (a state
                                  // faded into acts on them once it plays alone)
        bool isFresh = true;      // not advanced yet: its start counts as passed
        bool isExitFresh = true;  // the same, for exit times

        static Playback StartAt(int state, double time) { return {state, time, time, true, true}; }
    };
    struct LayerRun {
        Playback current;
        Playback next;            // state -1: not blending
        double blendElapsed = 0;  // seconds
        double blendDuration = 0;
        bool isFromSnapshot = false;   // the blend starts from a frozen pose (an interrupted blend)
        std::vector<JointPose> snapshot;
        std::vector<std::uint8_t> snapshotMask;
        float weight = 1.f;
        std::vector<std::vector<std::unique_ptr<StateMachineBehaviour>>> behaviours;   // per state
    };
    struct Joint {
        Ref<Transform> transform;
        JointPose rest;
    };
    struct Notice {
        enum class Kind { Enter, Update, Exit, Event } kind;
        int layer = 0;
        int state = -1;
        AnimatorStateInfo info;
        std::string eventName;
        std::uint32_t bindCount = 0;   // the binding it was made under
    };

    // binding
    bool Ready();                              // binds a new controller; false when there is none
    void Bind();
    void FindJoints();
    Transform* FindJoint(const std::string& path) const;
    bool CheckLayer(int layer, const char* call);
    // The layer plays `state` alone, or is already fading into it.
    bool IsHeadingTo(int layer, int state) const;
    int FindStateOrLog(int layer, std::string_view stateName, const char* call);

    // playback
    const AnimatorController::State& StateAt(int layer, int state) const;
    AnimatorStateInfo InfoOf(int layer, const Playback& p) const;
    void StartTransition(int layer, int destination, double seconds, double offset);
    void SwitchNow(int layer, int destination, double offset);
    void AdvanceLayer(int layer, double deltaTime);
    void CollectEvents(int layer, const Playback& p, double from, double to, bool isClosedStart);
    void Notify(Notice::Kind kind, int layer, const Playback& p);

    // pose
    void SamplePlayback(int layer, const Playback& p, std::vector<JointPose>& pose) const;
    // The layer's own pose over `base`; `mask`, when given, receives what the layer animates.
    void ComposeLayer(int layer, const std::vector<JointPose>& base, std::vector<JointPose>& out,
                      std::vector<JointPose>& scratch, std::vector<std::uint8_t>* mask) const;
    void EvaluatePose();
    void WritePose();

    // delivery
    void Deliver();

    std::shared_ptr<AnimatorController> bound_;
    std::vector<LayerRun> layers_;
    std::vector<Joint> joints_;
    std::vector<JointPose> pose_, scratchA_, scratchB_;
    std::vector<Notice> notices_;      // behaviour calls and events waiting for delivery
    std::uint32_t bindCount_ = 0;
    bool isPoseDirty_ = false;
    bool isRegistered_ = false;
    bool isDelivering_ = false;
};

}  // namespace eng
