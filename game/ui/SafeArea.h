#pragma once
// Keeps a full-screen view's edge widgets clear of the notch and the rounded corners of a long
// phone. SDL reports no safe area, so the game goes by a rule: a landscape screen of 19:9 or
// longer (2280×1080 and up: 19.5:9, 20:9, 21:9) loses kEdgeShare of its width on each long
// side, where a notch or punch hole sits whichever way the phone is turned; 16:9 and 18:9
// screens lose nothing. Each child of the view's root anchored to the left edge moves right by
// that inset, each one anchored to the right edge moves left; children stretched across the
// width or anchored in the middle stay where they are. It follows the screen as it changes.
//   {"type": "SafeArea"}   among the components of the view's root (View/GameView)

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"

class SafeArea : public eng::Component {
public:
    static constexpr float kLongAspect = 19.f / 9.f;  // width ÷ height from which the edges are inset
    static constexpr float kEdgeShare = 0.04f;        // of the screen's width, on each long side

    // The share of the width each long side loses on a screen of that size: 0 or kEdgeShare.
    static float EdgeShare(float width, float height);
    // The usable part of a screen of that size, in its own units (x from the left, y from the bottom).
    static eng::Rect Region(float width, float height);

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    // Moves every edge-anchored child of the root to the inset of the canvas's current size.
    void Fit();

    std::vector<std::pair<eng::Ref<eng::RectTransform>, float>> moved_;  // child, layout units moved in
};
