/*
 * Plays the states of an AnimatorController on the joints below its object, with one LayerRun per
 * layer. Play and the crossfades only change a layer's playbacks and queue notices; Advance steps
 * the layers, writes the pose if it is dirty, and then delivers the notices to components and
 * state behaviours. Hooks run last so that they cannot change a layer in the middle of its step.
 * Calls that use bound_ go through Ready first, which rebinds once the controller field has
 * changed; bindCount_ tells notices of an older binding apart so they can be dropped.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "engine/animation/AnimatorSystem.h"
#include "engine/animation/StateMachineBehaviour.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace eng {

ENG_REGISTER_COMPONENT(Animator).Field("controller", &Animator::controller).Field("speed", &Animator::speed);

namespace {

// Greater than any real exit point, so a plain `<` picks the earliest one without a separate case
// for none.
constexpr double kNever = std::numeric_limits<double>::infinity();
// Passes of a looping clip counted in one step at most; only an absurd step has more.
constexpr double kMaxPassesPerStep = 16;
// Rounds of behaviour calls that switch states again, before the rest waits for the next frame.
constexpr int kMaxDeliveryRounds = 16;

// Minus infinity as a start time means "keep the time": a state already playing alone or being
// faded in runs on instead of restarting. For other states it counts as 0.
bool IsKeepTime(float t) { return std::isinf(t) && t < 0.f; }

// Half open, so a point where two steps meet fires once: for 0.5, the step 0 to 0.5 takes it and
// the step 0.5 to 1 does not. The closed start is for a fresh playback, which would otherwise miss
// a point at its very start.
bool InRange(double point, double from, double to, bool isClosedStart) {
    return (isClosedStart ? point >= from : point > from) && point <= to;
}

// The first point of an exit time passed in (from, to]. Exit times below 1 recur in every pass;
// one of 1 or more is met once, also by a state started past it.
double FirstExitPoint(double exitTime, double from, double to, bool isClosedStart) {
    if (exitTime >= 1.0) {
        // A fresh start tests only `to`, so a state started at 1.5 still meets an exit time of 1.
        const bool isDue = isClosedStart ? exitTime <= to : (exitTime > from && exitTime <= to);
        return isDue ? exitTime : kNever;
    }
    // The first recurrence at or after `from`: exit time 0.75 with `from` 1.8 gives ceil(1.05) +
    // 0.75 = 2.75.
    double point = std::max(exitTime, std::ceil(from - exitTime) + exitTime);
    // A point equal to `from` belonged to the previous step, so the next pass is meant: 1.75
    // becomes 2.75.
    if (!isClosedStart && point <= from) point += 1.0;
    return InRange(point, from, to, isClosedStart) ? point : kNever;
}

}  // namespace

// 32-bit FNV-1a over the bytes, so case matters. The unsigned product wraps, and the result may
// come out negative as an int.
int Animator::StringToHash(std::string_view name) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

// ---------------------------------------------------------------------------------------------
// hooks

void Animator::Awake() {
    if (controller) Bind();
}

// Without a world the flag stays false, so a later OnEnable tries again.
void Animator::OnEnable() {
    if (isRegistered_) return;
    if (World* world = World::Current()) {
        AnimatorSystem::Of(*world).Add(this);
        isRegistered_ = true;
    }
}

void Animator::OnDisable() {
    if (!isRegistered_) return;
    isRegistered_ = false;
    if (World* world = World::Current()) {
        if (auto* system = world->GetSubsystem<AnimatorSystem>()) system->Remove(this);
    }
}

// Does nothing if OnDisable already ran, because the flag is then cleared.
void Animator::OnDestroy() { OnDisable(); }

// ---------------------------------------------------------------------------------------------
// binding

bool Animator::Ready() {
    // A new controller takes effect at the first call that asks here, not at the assignment;
    // binding starts each layer again at its default state.
    if (controller != bound_) Bind();
    return bound_ != nullptr;
}

void Animator::Bind() {
    bound_ = controller;
    // Clearing notices_ does not reach a batch that Deliver has already taken out; the new count
    // makes Deliver skip those.
    ++bindCount_;
    layers_.clear();
    joints_.clear();
    notices_.clear();  // they name states of the old controller
    if (!bound_) return;
    layers_.resize(bound_->layers.size());
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const AnimatorController::Layer& layer = bound_->layers[li];
        LayerRun& run = layers_[li];
        run.weight = layer.weight;
        // One list per state, filled with this animator's own instances. They must exist before
        // the Enter below, since Notify drops state calls for a state whose list is empty.
        run.behaviours.resize(layer.states.size());
        for (std::size_t si = 0; si < layer.states.size(); ++si) {
            for (const std::string& type : layer.states[si].behaviours) {
                if (auto behaviour = BehaviourRegistry::Create(type))
                    run.behaviours[si].push_back(std::move(behaviour));
            }
        }
        // A layer without a default state stays idle until something is played on it.
        if (layer.defaultState >= 0) {
            run.current = Playback::StartAt(layer.defaultState, 0.0);
            Notify(Notice::Kind::Enter, static_cast<int>(li), run.current);
        }
    }
    // joints_ was emptied above, so the rest poses are read from the transforms as they stand now,
    // including what an earlier controller wrote to them.
    FindJoints();
    isPoseDirty_ = true;
}

void Animator::FindJoints() {
    std::vector<Joint> previous;
    // The old table is kept for comparison: without it, a Rebind during playback would take an
    // animated pose for the rest pose.
    previous.swap(joints_);
    joints_.resize(bound_->joints.size());
    std::string missing;
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        const std::string& path = bound_->joints[i].path;
        Transform* t = FindJoint(path);
        if (!t) {
            // The entry stays in place without a transform, so that indices still match the
            // controller's joint table; WritePose passes over it.
            missing += missing.empty() ? Str("'", path, "'") : Str(", '", path, "'");
            continue;
        }
        joints_[i].transform = t;
        // A joint found again keeps its rest pose; only a new one is read afresh.
        if (i < previous.size() && previous[i].transform.Get() == t) {
            joints_[i].rest = previous[i].rest;
        } else {
            joints_[i].rest = {t->localPosition(), t->localRotation(), t->localScale()};
        }
    }
    if (!missing.empty()) {
        Log::Warning("Animator", Str("'", gameObject()->name, "' has no joint ", missing,
                                     " below it; those keys are skipped (call Rebind() once the model is built)"));
    }
}

Transform* Animator::FindJoint(const std::string& path) const {
    Transform* self = transform();
    if (path.empty()) return self;
    if (path.find('/') != std::string::npos) return self->Find(path);
    // A bare name: the nearest descendant of that name.
    std::deque<Transform*> open(self->children().begin(), self->children().end());
    // Breadth first: a \"Hand\" directly below the object is found before one at Body/Arm/Hand,
    // and at equal depth the first in child order wins.
    while (!open.empty()) {
        Transform* t = open.front();
        open.pop_front();
        if (t->gameObject()->name == path) return t;
        open.insert(open.end(), t->children().begin(), t->children().end());
    }
    return nullptr;
}

void Animator::Rebind() {
    if (!Ready()) return;
    // Playbacks and notices are left alone, so the states go on from where they were.
    FindJoints();
    isPoseDirty_ = true;
}

bool Animator::CheckLayer(int layer, const char* call) {
    // Ready comes before the range check because it may rebind and so change the number of layers.
    if (!Ready()) {
        Log::Error("Animator", Str(call, " on '", gameObject()->name,
                                   "': it has no controller; set the Animator's \"controller\""));
        return false;
    }
    if (layer < 0 || static_cast<std::size_t>(layer) >= layers_.size()) {
        Log::Error("Animator", Str(call, " on '", gameObject()->name, "': there is no layer ", layer,
                                   " (the controller has ", layers_.size(), ")"));
        return false;
    }
    return true;
}

int Animator::FindStateOrLog(int layer, std::string_view stateName, const char* call) {
    // Expects a layer that CheckLayer has accepted; a negative result tells the caller to change
    // nothing.
    const AnimatorController::Layer& l = bound_->layers[static_cast<std::size_t>(layer)];
    const int state = l.FindState(StringToHash(stateName));
    if (state < 0) {
        Log::Error("Animator", Str(call, "('", stateName, "') on '", gameObject()->name, "': layer '", l.name,
                                   "' has no state of that name; nothing changes"));
    }
    return state;
}

// ---------------------------------------------------------------------------------------------
// playing states

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!CheckLayer(layer, "Play")) return;
    const int state = FindStateOrLog(layer, stateName, "Play");
    if (state < 0) return;
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // A state that is only being faded out does not count as playing: it falls through and
    // restarts at 0.
    if (IsKeepTime(normalizedTime)) {
        if (run.next.state < 0 && run.current.state == state) return;
        if (run.next.state == state) {
            // Already fading into it: jump to the end of the fade, the state keeps its time.
            Notify(Notice::Kind::Exit, layer, run.current);
            // No Enter is queued, because the state got its own when the fade began.
            run.current = run.next;
            run.next = {};
            run.isFromSnapshot = false;
            isPoseDirty_ = true;
            return;
        }
        normalizedTime = 0.f;
    }
    SwitchNow(layer, state, std::max(0.0, static_cast<double>(normalizedTime)));
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    if (!CheckLayer(layer, "CrossFade")) return;
    const int state = FindStateOrLog(layer, stateName, "CrossFade");
    if (state < 0) return;
    if (IsKeepTime(normalizedTimeOffset)) {
        if (IsHeadingTo(layer, state)) return;
        normalizedTimeOffset = 0.f;
    }
    // The duration is a share of the destination's length: 0.25 into a state of 0.8 s fades for
    // 0.2 s.
    const double length = bound_->LengthOf(StateAt(layer, state));
    StartTransition(layer, state, static_cast<double>(normalizedTransitionDuration) * length,
                    std::max(0.0, static_cast<double>(normalizedTimeOffset)));
}

void Animator::CrossFadeInFixedTime(std::string_view stateName, float transitionSeconds, int layer,
                                    float timeOffsetSeconds) {
    if (!CheckLayer(layer, "CrossFadeInFixedTime")) return;
    const int state = FindStateOrLog(layer, stateName, "CrossFadeInFixedTime");
    if (state < 0) return;
    if (IsKeepTime(timeOffsetSeconds)) {
        if (IsHeadingTo(layer, state)) return;
        timeOffsetSeconds = 0.f;
    }
    const double length = bound_->LengthOf(StateAt(layer, state));
    // The fade is already in seconds, but the offset has to be normalised: 0.2 s into a state of
    // 0.8 s starts it at 0.25.
    StartTransition(layer, state, transitionSeconds, std::max(0.0, timeOffsetSeconds / length));
}

// True if the state plays alone or is the one being faded in. One being faded out gives false, so
// a crossfade can turn back to it.
bool Animator::IsHeadingTo(int layer, int state) const {
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    return (run.next.state < 0 && run.current.state == state) || run.next.state == state;
}

const AnimatorController::State& Animator::StateAt(int layer, int state) const {
    return bound_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(state)];
}

// normalizedTime is not wrapped: 2.25 means a quarter into the third pass. A state without a clip
// reports a length of 1 and no loop, and a playback without a state gives the default info.
AnimatorStateInfo Animator::InfoOf(int layer, const Playback& p) const {
    AnimatorStateInfo info;
    if (p.state < 0) return info;
    const AnimatorController::State& s = StateAt(layer, p.state);
    const AnimationClip* clip = bound_->ClipOf(s);
    info.nameHash = s.nameHash;
    info.fullPathHash = s.fullPathHash;
    info.normalizedTime = static_cast<float>(p.time);
    info.length = clip ? clip->length : 1.f;
    info.speed = s.speed;
    info.loop = clip && clip->isLooping;
    return info;
}

void Animator::StartTransition(int layer, int destination, double seconds, double offset) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // With no fade time, or nothing to fade from, the switch is immediate; the negated test sends
    // a NaN duration here as well.
    if (!(seconds > 0.0) || run.current.state < 0) {
        SwitchNow(layer, destination, offset);
        return;
    }
    if (run.next.state >= 0) {
        // A blend interrupted by another: what the layer shows now is frozen and faded out, and
        // the state it was fading into becomes the one being left.
        std::vector<JointPose> rest(joints_.size());
        for (std::size_t i = 0; i < joints_.size(); ++i) rest[i] = joints_[i].rest;
        std::vector<JointPose> frozen, scratch;
        std::vector<std::uint8_t> mask;
        // Has to run before the playbacks change, as it reads them. It writes to a separate vector
        // because the layer may already be showing an older snapshot. The mask records which parts
        // were animated, so the rest poses used as filler are not replayed later.
        ComposeLayer(layer, rest, frozen, scratch, &mask);
        run.snapshot = std::move(frozen);
        run.snapshotMask = std::move(mask);
        run.isFromSnapshot = true;
        Notify(Notice::Kind::Exit, layer, run.current);
        // This state keeps advancing and gets its updates, but the snapshot is shown in its place.
        run.current = run.next;
    } else {
        run.isFromSnapshot = false;
    }
    run.next = Playback::StartAt(destination, offset);
    run.blendElapsed = 0.0;
    run.blendDuration = seconds;
    // Enter comes as the fade starts and the other state's Exit as it ends, so both receive
    // updates in between.
    Notify(Notice::Kind::Enter, layer, run.next);
    isPoseDirty_ = true;
}

void Animator::SwitchNow(int layer, int destination, double offset) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    // Both sides of a running fade have had their Enter, so each gets an Exit before the new
    // state's Enter. Restarting the state that is playing also gives an Exit and an Enter.
    if (run.current.state >= 0) Notify(Notice::Kind::Exit, layer, run.current);
    if (run.next.state >= 0) Notify(Notice::Kind::Exit, layer, run.next);
    run.current = Playback::StartAt(destination, offset);
    run.next = {};
    run.isFromSnapshot = false;
    run.blendElapsed = run.blendDuration = 0.0;
    Notify(Notice::Kind::Enter, layer, run.current);
    isPoseDirty_ = true;
}

// ---------------------------------------------------------------------------------------------
// state information

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    if (!CheckLayer(layer, "GetCurrentAnimatorStateInfo")) return {};
    return InfoOf(layer, layers_[static_cast<std::size_t>(layer)].current);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    if (!CheckLayer(layer, "GetNextAnimatorStateInfo")) return {};
    // Outside a fade `next` has no state, so the result is a default info.
    return InfoOf(layer, layers_[static_cast<std::size_t>(layer)].next);
}

bool Animator::IsInTransition(int layer) {
    return CheckLayer(layer, "IsInTransition") && layers_[static_cast<std::size_t>(layer)].next.state >= 0;
}

bool Animator::HasState(int layer, int stateHash) {
    return CheckLayer(layer, "HasState") && bound_->layers[static_cast<std::size_t>(layer)].FindState(stateHash) >= 0;
}

int Animator::layerCount() { return Ready() ? static_cast<int>(layers_.size()) : 0; }

int Animator::GetLayerIndex(std::string_view layerName) {
    if (!Ready()) return -1;
    for (std::size_t i = 0; i < bound_->layers.size(); ++i) {
        if (bound_->layers[i].name == layerName) return static_cast<int>(i);
    }
    return -1;
}

float Animator::GetLayerWeight(int layer) {
    return CheckLayer(layer, "GetLayerWeight") ? layers_[static_cast<std::size_t>(layer)].weight : 0.f;
}

void Animator::SetLayerWeight(int layer, float weight) {
    if (!CheckLayer(layer, "SetLayerWeight")) return;
    // Stored for layer 0 too, but EvaluatePose shows that layer at full weight regardless.
    layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.f, 1.f);
    isPoseDirty_ = true;
}

// ---------------------------------------------------------------------------------------------
// stepping

void Animator::Advance(float deltaTime) {
    if (!Ready()) return;
    // A negative speed counts as 0: time stands still, while a dirty pose and waiting notices are
    // still handled below.
    const double step = static_cast<double>(deltaTime) * std::max(0.f, speed);
    if (step > 0.0) {
        for (std::size_t i = 0; i < layers_.size(); ++i) AdvanceLayer(static_cast<int>(i), step);
    }
    // Play, Rebind or a new layer weight can make the pose dirty without a step, so this does not
    // depend on `step`.
    if (isPoseDirty_) {
        EvaluatePose();
        WritePose();
        isPoseDirty_ = false;
    }
    // Hooks may switch states or destroy this object, so nothing may follow this call. The pose of
    // a state they start is written by the next Advance.
    Deliver();
}

void Animator::AdvanceLayer(int layer, double deltaTime) {
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    if (run.current.state < 0) return;
    // A state of 0.8 s at speed 2 gains 2 / 0.8 = 2.5 per second.
    auto rate = [&](const Playback& p) {
        const AnimatorController::State& s = StateAt(layer, p.state);
        return s.speed / bound_->LengthOf(s);  // normalised time per second
    };

    if (run.next.state >= 0) {
        // The state being left runs on without firing anything.
        run.current.time += deltaTime * rate(run.current);
        run.current.isFresh = false;
        const double from = run.next.time, to = from + deltaTime * rate(run.next);
        CollectEvents(layer, run.next, from, to, run.next.isFresh);
        // exitFrom and isExitFresh are left as they were, so an exit time that goes by during the
        // fade is still found in the first step after it.
        run.next.time = to;
        run.next.isFresh = false;
        run.blendElapsed += deltaTime;
        Notify(Notice::Kind::Update, layer, run.current);
        Notify(Notice::Kind::Update, layer, run.next);
        // Checked after the updates are queued, so the state being left gets its last update
        // before its Exit. Exit times are not looked at in this step.
        if (run.blendElapsed >= run.blendDuration) {
            Notify(Notice::Kind::Exit, layer, run.current);
            run.current = run.next;
            run.next = {};
            run.isFromSnapshot = false;
        }
        isPoseDirty_ = true;
        return;
    }

    Playback& p = run.current;
    const AnimatorController::State& state = StateAt(layer, p.state);
    const double from = p.time, to = from + deltaTime * rate(p);
    const AnimatorController::Transition* taken = nullptr;
    double takenAt = kNever;
    for (const AnimatorController::Transition& t : state.transitions) {
        const double at = FirstExitPoint(t.exitTime, p.exitFrom, to, p.isExitFresh);
        // The earliest exit point wins; at a tie the strict comparison keeps the transition listed
        // first.
        if (at < takenAt) {
            takenAt = at;
            taken = &t;
        }
    }
    // Past the exit point the state is on its way out: its later events stay silent.
    CollectEvents(layer, p, from, taken ? takenAt : to, p.isFresh);
    p.time = p.exitFrom = to;
    p.isFresh = p.isExitFresh = false;
    Notify(Notice::Kind::Update, layer, p);
    // The destination starts at its own offset. If the exit point is 0.9 and the step ends at 1.1,
    // the 0.2 beyond it is not passed on.
    if (taken) {
        const AnimatorController::State& destination = StateAt(layer, taken->destination);
        // A duration that is not fixed is a share of the destination's length: 0.5 of 0.6 s gives
        // 0.3 s.
        const double seconds =
            taken->hasFixedDuration ? taken->duration : taken->duration * bound_->LengthOf(destination);
        StartTransition(layer, taken->destination, seconds, taken->offset);
    }
    isPoseDirty_ = true;
}

void Animator::CollectEvents(int layer, const Playback& p, double from, double to, bool isClosedStart) {
    const AnimationClip* clip = bound_->ClipOf(StateAt(layer, p.state));
    // `to` lies before `from` when the exit point already went by during the fade-in; this step's
    // events are then silent.
    if (!clip || clip->events.empty() || to < from) return;
    const double length = clip->length;
    double firstPass = 0.0, lastPass = 0.0;
    if (clip->isLooping) {
        lastPass = std::floor(to);
        // An event at the clip's very end lies at pass + 1, so the pass before floor(from) is
        // searched too: for a state started at 1, that event belongs to pass 0. The limit drops
        // the oldest passes of a huge step: from 0 to 40, only passes 24 to 40 are searched.
        firstPass = std::max({0.0, std::floor(from) - 1.0, lastPass - kMaxPassesPerStep});
    }
    for (double pass = firstPass; pass <= lastPass; pass += 1.0) {
        for (const AnimationClip::Event& e : clip->events) {
            const double point = pass + e.time / length;
            if (!InRange(point, from, to, isClosedStart)) continue;
            // The copy carries the event's own time into the notice instead of the time of the
            // step.
            Playback at = p;
            at.time = point;
            Notify(Notice::Kind::Event, layer, at);
            // Notify queues an Event for any valid state, with or without behaviours, so back() is
            // the notice just added.
            notices_.back().eventName = e.functionName;
        }
    }
}

void Animator::Notify(Notice::Kind kind, int layer, const Playback& p) {
    if (p.state < 0) return;
    // Nobody hears state calls on a state without behaviours.
    if (kind != Notice::Kind::Event &&
        layers_[static_cast<std::size_t>(layer)].behaviours[static_cast<std::size_t>(p.state)].empty()) {
        return;
    }
    // The info is taken now, because the playback may have moved on by delivery. The bind count
    // says which controller the layer and state indices belong to.
    notices_.push_back({kind, layer, p.state, InfoOf(layer, p), {}, bindCount_});
}

// ---------------------------------------------------------------------------------------------
// pose

void Animator::SamplePlayback(int layer, const Playback& p, std::vector<JointPose>& pose) const {
    const AnimationClip* clip = bound_->ClipOf(StateAt(layer, p.state));
    // Without a clip the pose stays as the caller filled it, so the state shows what lies below.
    if (!clip) return;
    // A looping clip keeps the fraction, so 2.25 samples at 0.25; another clip holds its last pose
    // from 1 on.
    const double t = clip->isLooping ? p.time - std::floor(p.time) : std::clamp(p.time, 0.0, 1.0);
    clip->Sample(static_cast<float>(t * clip->length), pose);
}

// Samples the state being left (or the snapshot) and the one being entered over separate copies of
// `base`, then blends the two, so a part only one of them animates fades to or from `base`.
// `base`, `out` and `scratch` must be three different vectors, because `base` is read again after
// `out` is written.
void Animator::ComposeLayer(int layer, const std::vector<JointPose>& base, std::vector<JointPose>& out,
                            std::vector<JointPose>& scratch, std::vector<std::uint8_t>* mask) const {
    const LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    out = base;
    if (mask) mask->assign(base.size(), 0);
    auto addMask = [&](const Playback& p) {
        if (!mask) return;
        if (const AnimationClip* clip = bound_->ClipOf(StateAt(layer, p.state))) {
            for (std::size_t i = 0; i < mask->size() && i < clip->jointMask.size(); ++i)
                (*mask)[i] |= clip->jointMask[i];
        }
    };
    if (run.current.state < 0) return;
    if (run.isFromSnapshot) {
        for (std::size_t i = 0; i < out.size() && i < run.snapshot.size(); ++i) {
            // Parts outside the mask follow `base`, which may still be moving in the layers below.
            const std::uint8_t m = run.snapshotMask[i];
            if (m & JointPose::kPosition) out[i].position = run.snapshot[i].position;
            if (m & JointPose::kRotation) out[i].rotation = run.snapshot[i].rotation;
            if (m & JointPose::kScale) out[i].scale = run.snapshot[i].scale;
            if (mask) (*mask)[i] |= m;
        }
    } else {
        SamplePlayback(layer, run.current, out);
        addMask(run.current);
    }
    if (run.next.state >= 0) {
        scratch = base;
        SamplePlayback(layer, run.next, scratch);
        addMask(run.next);
        // 0.05 s into a fade of 0.2 s gives a weight of 0.25 for the state being entered.
        const float w = run.blendDuration > 0.0
                            ? static_cast<float>(std::clamp(run.blendElapsed / run.blendDuration, 0.0, 1.0))
                            : 1.f;
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = JointPose::Blend(out[i], scratch[i], w);
    }
}

void Animator::EvaluatePose() {
    pose_.resize(joints_.size());
    // Starting from rest each time keeps blends from piling up and returns a part to rest once no
    // playing state animates it.
    for (std::size_t i = 0; i < joints_.size(); ++i) pose_[i] = joints_[i].rest;
    for (std::size_t li = 0; li < layers_.size(); ++li) {
        const int layer = static_cast<int>(li);
        ComposeLayer(layer, pose_, scratchA_, scratchB_, nullptr);
        const float weight = li == 0 ? 1.f : layers_[li].weight;
        // Each layer was composed over the result so far, so at full weight it can simply replace
        // it. At a partial weight, parts the layer does not animate are equal on both sides and
        // the blend leaves them alone.
        if (weight >= 1.f) {
            pose_.swap(scratchA_);
        } else if (weight > 0.f) {
            for (std::size_t i = 0; i < pose_.size(); ++i) pose_[i] = JointPose::Blend(pose_[i], scratchA_[i], weight);
        }
    }
}

void Animator::WritePose() {
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        Transform* t = joints_[i].transform.Get();
        // The joint was not found, or its transform is gone by now.
        if (!t) continue;
        // Parts outside the controller's mask for the joint are not written, so other code can
        // move them.
        const std::uint8_t mask = bound_->joints[i].mask;
        if (mask & JointPose::kPosition) t->SetLocalPosition(pose_[i].position);
        if (mask & JointPose::kRotation) t->SetLocalRotation(pose_[i].rotation);
        if (mask & JointPose::kScale) t->SetLocalScale(pose_[i].scale);
    }
}

// ---------------------------------------------------------------------------------------------
// delivery

void Animator::Deliver() {
    // A call made from inside a delivery adds to notices_, which the loop below picks up.
    if (isDelivering_ || notices_.empty()) return;
    isDelivering_ = true;
    const Ref<Animator> self(this);
    // Whether delivery may go on; false once the animator is gone or on its way out. Once it
    // has been destroyed at once, `this` must not be touched again.
    auto goesOn = [&] { return self && !isDestroyScheduled(); };

    for (int round = 0; round < kMaxDeliveryRounds && !notices_.empty(); ++round) {
        std::vector<Notice> batch;
        // Taken out before the loop because hooks may queue more notices, and growing the vector
        // being walked would break the iteration. New ones wait for the next round.
        batch.swap(notices_);
        for (const Notice& n : batch) {
            if (n.bindCount != bindCount_) continue;  // the controller was swapped by an earlier call
            if (n.kind == Notice::Kind::Event) {
                // Refs, because a handler may destroy components further down the list; one added
                // by a handler does not hear this event.
                std::vector<Ref<Component>> targets;
                for (Component* c : gameObject()->GetComponents<Component>()) targets.emplace_back(c);
                for (const Ref<Component>& target : targets) {
                    Component* c = target.Get();
                    if (!c || c->isDestroyScheduled()) continue;
                    World::Guarded(c, "OnAnimationEvent", [&] { c->OnAnimationEvent(n.eventName); });
                    if (!goesOn()) break;
                }
            } else {
                const char* hook = n.kind == Notice::Kind::Enter  ? "OnStateEnter"
                                   : n.kind == Notice::Kind::Exit ? "OnStateExit"
                                                                  : "OnStateUpdate";
                const std::size_t count =
                    layers_[static_cast<std::size_t>(n.layer)].behaviours[static_cast<std::size_t>(n.state)].size();
                for (std::size_t b = 0; b < count; ++b) {
                    StateMachineBehaviour* behaviour = layers_[static_cast<std::size_t>(n.layer)]
                                                           .behaviours[static_cast<std::size_t>(n.state)][b]
                                                           .get();
                    World::Guarded(this, hook, [&] {
                        switch (n.kind) {
                            case Notice::Kind::Enter:
                                behaviour->OnStateEnter(*this, n.info, n.layer);
                                break;
                            case Notice::Kind::Exit:
                                behaviour->OnStateExit(*this, n.info, n.layer);
                                break;
                            default:
                                behaviour->OnStateUpdate(*this, n.info, n.layer);
                                break;
                        }
                    });
                    // After a rebind layers_ holds other lists, so `count` and the indices no
                    // longer fit; leave before the next lookup.
                    if (!goesOn() || n.bindCount != bindCount_) break;
                }
            }
            if (!self) return;
            // The object still exists, so its members may be written; notices not yet delivered
            // are dropped.
            if (isDestroyScheduled()) {
                notices_.clear();
                isDelivering_ = false;
                return;
            }
        }
    }
    // Two states whose OnStateEnter plays the other would go on forever. After 16 rounds what is
    // left stays in notices_ for the next Advance.
    if (!notices_.empty()) {
        Log::Warning("Animator",
                     Str("'", gameObject()->name,
                         "': state behaviours keep switching states; the rest of their calls wait for the next frame"));
    }
    isDelivering_ = false;
}

}  // namespace eng
