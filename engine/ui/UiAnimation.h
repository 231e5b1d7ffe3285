#pragma once
// Plays short keyframed clips of UI properties, by name: the hurt flash ("HitEffect") fading
// a red image in and out, a pulse of a button's scale. No state machine: Play(name) starts
// the clip from its beginning (again, if it is playing), a clip that does not loop holds its
// last values when it ends. Each track names an object by its path below this one ("" for
// this object) and a property; values between keys are linear.
//
// In a prefab:
//   {"type":"UiAnimation","clips":[{"name":"HitEffect","tracks":[
//       {"path":"","property":"Alpha","keys":[[0,0],[0.1,0.6],[0.6,0]]}]}]}
// keys are [time, values...]: Alpha [t,a] (the canvas group's alpha, else the graphic's),
// Color [t,r,g,b,a], Scale [t,s] or [t,x,y,z], Position [t,x,y] (anchored position).

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace eng {

enum class UiAnimatedProperty { Alpha, Color, Scale, Position };

struct UiKeyframe {
    float time = 0;        // seconds from the clip's start
    glm::vec4 value{0.f};
};

struct UiAnimationTrack {
    std::string path;      // below the animation's object; "" is the object itself
    UiAnimatedProperty property = UiAnimatedProperty::Alpha;
    std::vector<UiKeyframe> keys;   // by time
};

struct UiAnimationClip {
    std::string name;
    bool isLooping = false;
    std::vector<UiAnimationTrack> tracks;

    float length() const;
};

class UiAnimation : public Component {
public:
    std::vector<UiAnimationClip> clips;
    std::string playOnEnable;        // a clip to start whenever the object becomes active
    bool useUnscaledTime = false;    // real time: plays on while the game is paused

    void OnEnable() override;
    void Update() override;

    // Starts the clip from its beginning; false (logged) when there is no clip of that name.
    bool Play(std::string_view clipName);
    void Stop();
    bool isPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view clipName) const;
    const UiAnimationClip* FindClip(std::string_view clipName) const;
    // Seconds into the playing clip.
    float time() const { return time_; }

    // Sets every property of the clip to its value at `time`.
    void Sample(const UiAnimationClip& clip, float time);

private:
    int playing_ = -1;    // index into clips
    float time_ = 0;
};

}  // namespace eng
