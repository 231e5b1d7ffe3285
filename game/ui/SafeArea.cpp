/*
 * Shifts edge-anchored children inward on long screens. Fit runs on enable, on start and late in
 * each frame; it works out the inset from the canvas size and moves each child by the difference
 * from what moved_ records for it. Repeated runs at one size therefore change nothing.
 */
#include "game/ui/SafeArea.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

ENG_REGISTER_COMPONENT(SafeArea);

float SafeArea::EdgeShare(float width, float height) {
    // The small tolerance keeps rounding from rejecting a screen of exactly 19:9; a height of zero
    // or less gives 0 without dividing.
    return height > 0.f && width / height >= kLongAspect - 1e-4f ? kEdgeShare : 0.f;
}

eng::Rect SafeArea::Region(float width, float height) {
    const float inset = EdgeShare(width, height) * width;
    // For 2280×1080 the inset is 91.2, leaving a width of 2097.6 that starts at x = 91.2.
    return {inset, 0.f, width - 2.f * inset, height};
}

void SafeArea::OnEnable() { Fit(); }
void SafeArea::Start() { Fit(); }
// The canvas takes a new screen size at the start of a frame; by now it has.
void SafeArea::LateUpdate() { Fit(); }

void SafeArea::Fit() {
    const eng::Canvas* canvas = GetComponentInParent<eng::Canvas>();
    if (!canvas) return;
    const glm::vec2 size = canvas->size();
    const float inset = EdgeShare(size.x, size.y) * size.x;   // layout units, the same share as in pixels
    eng::Transform* root = transform();
    for (int i = 0; i < root->childCount(); ++i) {
        eng::RectTransform* child = root->GetChild(i)->asRect();
        if (!child || child->anchorMin().x != child->anchorMax().x) continue;
        const float edge = child->anchorMin().x;
        if (edge != 0.f && edge != 1.f) continue;
        auto entry =
            std::find_if(moved_.begin(), moved_.end(), [child](const auto& m) { return m.first.Get() == child; });
        if (entry == moved_.end()) entry = moved_.insert(moved_.end(), {eng::Ref<eng::RectTransform>(child), 0.f});
        if (entry->second == inset) continue;
        const float inward = edge == 0.f ? 1.f : -1.f;
        glm::vec2 at = child->anchoredPosition();
        // Only the change is added, which preserves the child's own offset: going from inset 0 to
        // 80 moves a left child by +80 and a right one by -80, and returning to 0 undoes it.
        at.x += inward * (inset - entry->second);
        child->SetAnchoredPosition(at);
        entry->second = inset;
    }
    // Children destroyed since they were recorded leave empty references, which are dropped here
    // so the list does not grow.
    std::erase_if(moved_, [](const auto& m) { return !m.first; });
}
