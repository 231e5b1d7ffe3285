/*
 * Converts anchors, pivot, anchored position and size delta into a local position, and back. The
 * setters change those fields and end in ApplyLayout(), which places this element and then has its
 * children follow; SyncAnchoredFromLocal() works in the other direction. The rectangle is never
 * stored: rect() computes it from the parent's, climbing until there is no rectangle above.
 */
#include "engine/core/RectTransform.h"

#include "engine/core/GameObject.h"

namespace eng {

Rect RectTransform::ParentRect() const {
    const RectTransform* p = parent() ? const_cast<Transform*>(static_cast<const Transform*>(parent()))->asRect() : nullptr;
    // With no parent rectangle the reference is empty, so anchors add nothing and the size is
    // sizeDelta_ alone.
    return p ? p->rect() : Rect{};
}

Rect RectTransform::rect() const {
    const Rect pr = ParentRect();
    // A parent 200 wide with anchors 0 and 1 and a size delta of -20 gives a width of 180; pivot
    // 0.5 then puts x at -90.
    const glm::vec2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void RectTransform::ApplyLayout() {
    const Rect pr = ParentRect();
    // The reference point lies between the anchors, at the pivot's fraction. For a parent from
    // -100 to 100, anchors 0.25 and 0.75 and pivot 0 give -50.
    const glm::vec2 anchorRef = pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    const glm::vec2 p = anchorRef + anchoredPosition_;
    // While this is set SyncAnchoredFromLocal() does nothing, so the position written here cannot
    // feed back into anchoredPosition_.
    applying_ = true;
    glm::vec3 local = localPosition();
    Transform::SetLocalPosition(glm::vec3(p, local.z));
    applying_ = false;
    for (Transform* c : children()) c->OnParentRectChanged();
}

void RectTransform::SyncAnchoredFromLocal() {
    if (applying_) return;
    const Rect pr = ParentRect();
    const glm::vec2 anchorRef = pr.min() + pr.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    anchoredPosition_ = glm::vec2(localPosition()) - anchorRef;
}

void RectTransform::SetAnchorMin(glm::vec2 v) { anchorMin_ = v; ApplyLayout(); }
void RectTransform::SetAnchorMax(glm::vec2 v) { anchorMax_ = v; ApplyLayout(); }
void RectTransform::SetPivot(glm::vec2 v) { pivot_ = v; ApplyLayout(); }
void RectTransform::SetAnchoredPosition(glm::vec2 v) { anchoredPosition_ = v; ApplyLayout(); }
void RectTransform::SetSizeDelta(glm::vec2 v) { sizeDelta_ = v; ApplyLayout(); }

glm::vec2 RectTransform::offsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
glm::vec2 RectTransform::offsetMax() const { return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.f) - pivot_); }

void RectTransform::SetOffsetMin(glm::vec2 v) {
    // Moves the lower-left edge and keeps the upper-right one. With size 100, pivot 0.5 and
    // position 0, changing the offset from -50 to -30 gives size 80 and position 10, so
    // offsetMax() stays 50.
    const glm::vec2 delta = v - offsetMin();
    sizeDelta_ -= delta;
    anchoredPosition_ += delta * (glm::vec2(1.f) - pivot_);
    ApplyLayout();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    // The mirror case: the size grows by delta and the position takes the pivot's share, which
    // leaves offsetMin() unchanged.
    const glm::vec2 delta = v - offsetMax();
    sizeDelta_ += delta;
    anchoredPosition_ += delta * pivot_;
    ApplyLayout();
}

void RectTransform::SetSize(glm::vec2 size) {
    const Rect pr = ParentRect();
    // Solves the size formula in rect() for the delta: a width of 150 over a stretched 200 needs
    // -50.
    sizeDelta_ = size - pr.size() * (anchorMax_ - anchorMin_);
    ApplyLayout();
}

void RectTransform::SetRootSize(glm::vec2 size) {
    anchorMin_ = anchorMax_ = glm::vec2(0.5f);
    sizeDelta_ = size;
    ApplyLayout();
}

void RectTransform::GetWorldCorners(glm::vec3 out[4]) const {
    const Rect r = rect();
    out[0] = TransformPoint({r.x, r.y, 0});
    out[1] = TransformPoint({r.x, r.y + r.height, 0});
    out[2] = TransformPoint({r.x + r.width, r.y + r.height, 0});
    out[3] = TransformPoint({r.x + r.width, r.y, 0});
}

}  // namespace eng
