#pragma once
// A keyframed clip on named joints of a model: local position, rotation and scale keys, and
// the events that fire when playback passes their time. Clips live in an animator controller;
// their joints are found by name below the animator's object, so procedural models animate.
//
// In JSON (inside a controller's "clips" list, or inline as a state's "clip"):
//   {"name":"atk", "length":0.8, "loop":false,
//    "curves":[{"joint":"Body/Arm", "interpolation":"linear" (or "step"),
//               "position":[[0, 0,1,0], [0.4, 0,1.2,0]],        [time, x, y, z]
//               "rotation":[[0, 0,0,0], [0.4, -60,0,0]],        [time, Euler degrees x, y, z]
//               "quaternion":[[0, 0,0,0,1]],                    [time, x, y, z, w] (instead of rotation)
//               "scale":[[0, 1,1,1]]}],
//    "events":[{"time":0.4, "function":"Atk"}]}
// Times are seconds of clip time. Rotation keys interpolate along the shorter arc, so two
// keys more than 180 degrees apart need a key between them.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/animation/JointPose.h"

namespace eng {

class AnimationClip {
public:
    template <typename V> struct Key {
        float time = 0;   // seconds
        V value{};
    };
    enum class Interpolation { Linear, Step };

    struct Curves {
        std::string joint;        // a name below the animator's object, a path "Body/Head", or "" for the object itself
        int jointIndex = -1;      // into the controller's joint table
        Interpolation interpolation = Interpolation::Linear;
        std::vector<Key<glm::vec3>> position;
        std::vector<Key<glm::quat>> rotation;
        std::vector<Key<glm::vec3>> scale;

        std::uint8_t mask() const;   // JointPose bits this entry animates
    };

    struct Event {
        float time = 0;               // seconds of clip time, 0..length
        std::string functionName;     // handed to OnAnimationEvent
    };

    std::string name;
    float length = 1.f;               // seconds, above 0
    bool isLooping = false;
    std::vector<Curves> curves;
    std::vector<Event> events;        // in time order
    std::vector<std::uint8_t> jointMask;   // by joint index: what the clip animates (set by the controller)

    // Reads a clip entry; throws std::runtime_error saying what is wrong.
    static AnimationClip FromJson(const nlohmann::json& entry);

    // Writes the animated parts of every joint at `seconds` of clip time into `pose` (by joint
    // index); whatever the clip does not animate is left as it was.
    void Sample(float seconds, std::span<JointPose> pose) const;
};

}  // namespace eng
