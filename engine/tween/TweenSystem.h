#pragma once
// Owns and steps every tween of a world, in the AfterUpdate phase of the frame (after the
// components' Update, before routines and delayed calls). Made on the world by the first tween
// started in it, so neither the app nor a test has anything to set up.
//
// Callbacks may start, kill or change any tween, their own included: ended tweens are only
// marked during the update and swept after it, and a tween started from a callback first
// moves in the next frame. A callback that throws is logged and its tween ends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/tween/Tween.h"

namespace eng {

class Object;
class TweenRecord;
class World;

class TweenSystem final : public Subsystem {
public:
    explicit TweenSystem(World& world);
    ~TweenSystem() override;

    // The world's tween system, made on first use.
    static TweenSystem& Of(World& world);
    // The world's tween system, or nullptr when no tween was ever started in it.
    static TweenSystem* Find(const World* world);

    // Takes a new tween over and hands out its handle.
    Tween Add(std::unique_ptr<TweenRecord> tween);
    // The tween of that id, or nullptr once it has ended.
    TweenRecord* Lookup(std::uint64_t id) const;

    // Ends a tween: with `complete` it jumps to the end value and calls OnComplete; then OnKill.
    void Kill(TweenRecord& tween, bool complete);
    // Kills every tween of `target` and, when it is a scene object, of its components; returns
    // how many.
    int KillAll(const Object* target, bool complete);
    bool IsTweening(const Object* target) const;
    std::size_t activeCount() const { return live_.size(); }

    void AfterUpdate() override;

private:
    void Step(TweenRecord& tween, float gameDelta, float realDelta, long frame);
    // Drops a tween from the live set; its record stays until the sweep after the update.
    void Retire(TweenRecord& tween);
    void Fail(TweenRecord& tween, const char* what);
    static bool IsTargetGone(const TweenRecord& tween);
    static bool Belongs(const TweenRecord& tween, const Object* target);

    World& world_;
    std::vector<std::unique_ptr<TweenRecord>> tweens_;  // in the order they were started
    std::unordered_map<std::uint64_t, TweenRecord*> live_;
    bool isUpdating_ = false;
    // Counted across worlds, so that a handle never finds another world's tween.
    static inline std::uint64_t nextId_ = 1;
};

}  // namespace eng
