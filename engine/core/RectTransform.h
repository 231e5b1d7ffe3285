#pragma once
// The transform of a UI element: a rectangle placed against its parent's rectangle by anchors
// (fractions of the parent's size), a pivot (a fraction of its own size) and offsets in
// layout units. Its local position follows from those; moving it by position (a tween does)
// writes back the anchored position.

#include <glm/vec2.hpp>

#include "engine/core/Transform.h"

namespace eng {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the lower-left corner
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 max() const { return {x + width, y + height}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
};

class RectTransform final : public Transform {
public:
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetPivot(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    // Edges relative to the anchors: lower-left and upper-right.
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Sets the size along both axes regardless of the anchors.
    void SetSize(glm::vec2 size);

    // This rectangle in its own local space (around the pivot).
    Rect rect() const;
    // The four corners in world space: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(glm::vec3 out[4]) const;

    // The size of a parentless root (the canvas sets it to the reference screen).
    void SetRootSize(glm::vec2 size);

private:
    friend class GameObject;
    friend class Transform;
    RectTransform() { isRect_ = true; }

    Rect ParentRect() const;
    void ApplyLayout();             // anchors → local position, then the children
    void SyncAnchoredFromLocal();   // local position → anchored position
    void OnParentRectChanged() override { ApplyLayout(); }

    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0.f};
    glm::vec2 sizeDelta_{100.f, 100.f};
    bool applying_ = false;
};

}  // namespace eng
