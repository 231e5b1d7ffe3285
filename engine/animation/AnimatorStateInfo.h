#pragma once
// What an animator reports about the state a layer plays (or fades into).

#include <string_view>

namespace eng {

struct AnimatorStateInfo {
    int nameHash = 0;            // Animator::StringToHash(state name); 0 when there is no state
    int fullPathHash = 0;        // Animator::StringToHash("Layer name.State name")
    float normalizedTime = 0;    // 0 at the start, 1 at the end of one pass; keeps growing (2.5 = half
                                 // way through the third loop, or well past the end of a one-shot clip)
    float length = 0;            // seconds of one pass at speed 1
    float speed = 1;             // the state's own speed
    bool loop = false;

    // By state name ("Atk_1") or by "Layer name.State name".
    bool IsName(std::string_view name) const;
};

}  // namespace eng
