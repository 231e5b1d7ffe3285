/*
 * Scrolls one rectangle inside another, doing the arithmetic in the viewport's local space.
 * Handlers turn screen positions into that space, Offset tells how far a planned move would leave
 * the content out of place, and MoveContentBy writes the result to the content's anchored
 * position. A drag places the content directly while LateUpdate measures its speed; after release
 * LateUpdate uses that speed to coast, or springs the content back. Each path that moves the
 * content ends in NotifyIfMoved.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/ui/NamedEnumCodec.h"

namespace eng {
namespace {

constexpr EnumNameTable<MovementType, 3> kMovementNames = {{
    {"Unrestricted", MovementType::Unrestricted},
    {"Elastic", MovementType::Elastic},
    {"Clamped", MovementType::Clamped},
}};

// How far the content shows past its end when pulled `overshoot` beyond it: less and less
// the further it is pulled, never more than the viewport.
float Rubber(float overshoot, float viewSize) {
    if (viewSize <= 0) return 0;
    // The formula works on the absolute pull and puts the sign back at the end. A pull of 100 in a
    // view of 400 gives (1 - 1 / 1.1375) * 400, about 48.
    return (1.f - 1.f / (std::abs(overshoot) * 0.55f / viewSize + 1.f)) * viewSize * (overshoot < 0 ? -1.f : 1.f);
}

// A critically damped spring towards `target` over about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
    // Keeps the division below valid when `elasticity` is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (speed + omega * change) * dt;
    speed = (speed - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // Never past the target.
    if ((target - current > 0.f) == (result > target)) {
        result = target;
        speed = 0.f;
    }
    return result;
}

}  // namespace
}  // namespace eng

// Must come before the registration at the end, which needs this codec for `movementType`.
ENG_NAMED_ENUM_CODEC(eng::MovementType, eng::kMovementNames);

namespace eng {

// Can still be null when this object has no rectangle either, so callers check.
RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return transform()->asRect();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform* view = ViewRect();
    if (!view) return {};
    const Rect r = view->rect();
    return {r.min(), r.max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* view = ViewRect();
    const RectTransform* c = content.Get();
    if (!view || !c) return {};
    glm::vec3 corners[4];
    c->GetWorldCorners(corners);
    // Starts inside out, so the first corner sets both ends.
    Bounds b{glm::vec2(1e30f), glm::vec2(-1e30f)};
    for (const glm::vec3& corner : corners) {
        const glm::vec2 p(view->InverseTransformPoint(corner));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

glm::vec2 ScrollRect::ContentOrigin() const {
    const RectTransform* view = ViewRect();
    const RectTransform* c = content.Get();
    if (!view || !c) return glm::vec2(0.f);
    return glm::vec2(view->InverseTransformPoint(c->position()));
}

// Treats screen pixels as world coordinates at z = 0, as RectMask does the other way round.
glm::vec2 ScrollRect::ScreenToView(glm::vec2 screen) const {
    const RectTransform* view = ViewRect();
    return view ? glm::vec2(view->InverseTransformPoint(glm::vec3(screen, 0.f))) : screen;
}

glm::vec2 ScrollRect::Offset(glm::vec2 shift) const {
    glm::vec2 offset(0.f);
    if (movementType == MovementType::Unrestricted || !content) return offset;
    const Bounds view = ViewBounds();
    Bounds c = ContentBounds();
    c.min += shift;
    c.max += shift;
    for (int axis = 0; axis < 2; ++axis) {
        // A switched-off axis is never corrected, so it keeps whatever position it has.
        if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) continue;
        if (c.size()[axis] <= view.size()[axis]) {
            // Shorter than the viewport: it rests against the start (left, top).
            offset[axis] = axis == 0 ? view.min.x - c.min.x : view.max.y - c.max.y;
        } else if (c.min[axis] > view.min[axis]) {
            // Content longer than the view can have a gap at one end only, hence the else chain.
            // With the view at 0..400 and content at -600..400, a shift of +650 puts its low end
            // at 50, and the offset is -50.
            offset[axis] = view.min[axis] - c.min[axis];
        } else if (c.max[axis] < view.max[axis]) {
            offset[axis] = view.max[axis] - c.max[axis];
        }
    }
    return offset;
}

void ScrollRect::MoveContentBy(glm::vec2 viewDelta) {
    RectTransform* c = content.Get();
    const RectTransform* view = ViewRect();
    if (!c || !view || viewDelta == glm::vec2(0.f)) return;
    // Converting two points and subtracting them cancels translation, leaving the pure movement,
    // with scale and rotation between view and parent accounted for.
    const glm::vec3 w0 = view->TransformPoint(glm::vec3(0.f));
    const glm::vec3 w1 = view->TransformPoint(glm::vec3(viewDelta, 0.f));
    glm::vec2 local = glm::vec2(w1 - w0);
    if (const Transform* parent = c->parent()) {
        local = glm::vec2(parent->InverseTransformPoint(w1) - parent->InverseTransformPoint(w0));
    }
    c->SetAnchoredPosition(c->anchoredPosition() + local);
}

float ScrollRect::NormalizedPosition(int axis) const {
    const Bounds view = ViewBounds();
    const Bounds c = ContentBounds();
    const float hidden = c.size()[axis] - view.size()[axis];
    if (hidden <= 0.001f) return view.min[axis] > c.min[axis] + 0.001f ? 1.f : 0.f;
    // Not clamped: with the view at 0..400, content at -600..400 gives 600 / 600 = 1, and content
    // pulled 50 lower gives 650 / 600, about 1.08.
    return (view.min[axis] - c.min[axis]) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
    if (!content) return;
    const Bounds view = ViewBounds();
    const Bounds c = ContentBounds();
    const float hidden = c.size()[axis] - view.size()[axis];
    if (hidden <= 0.f) return;
    glm::vec2 delta(0.f);
    // NormalizedPosition solved for the content's low end. With the view at 0..400, content at
    // -600..400 and value 0.5, delta is 0 - 300 + 600 = 300, so the low end lands at -300.
    delta[axis] = view.min[axis] - std::clamp(value, 0.f, 1.f) * hidden - c.min[axis];
    MoveContentBy(delta);
    // Otherwise LateUpdate would coast or spring on from the old motion.
    velocity_ = springSpeed_ = glm::vec2(0.f);
    NotifyIfMoved();
}

void ScrollRect::OnDisable() {
    // A drag left open here would make OnBeginDrag refuse new ones after the view is enabled
    // again.
    isDragging_ = false;
    dragPointer_ = -1;
    velocity_ = springSpeed_ = glm::vec2(0.f);
}

// A press catches a coasting list. Content beyond its end still springs back until a drag begins.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = glm::vec2(0.f); }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    // A second finger cannot take over a drag in progress.
    if (!content || isDragging_) return;
    isDragging_ = true;
    dragPointer_ = data.pointerId;
    // From where the finger went down: the list follows the finger exactly, threshold included.
    pointerStart_ = ScreenToView(data.pressPosition);
    contentStart_ = ContentOrigin();
    // Speed is measured from here, so a move made since the last LateUpdate does not count as drag
    // speed.
    lastOrigin_ = contentStart_;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!isDragging_ || data.pointerId != dragPointer_ || !content) return;
    glm::vec2 delta = ScreenToView(data.position) - pointerStart_;
    if (!horizontal) delta.x = 0.f;
    if (!vertical) delta.y = 0.f;
    const glm::vec2 current = ContentOrigin();
    // Worked out from the start of the drag, not added up per event, so rounding and rubber
    // resistance do not build up and the content meets the finger again on the way back.
    glm::vec2 target = contentStart_ + delta;
    const glm::vec2 offset = Offset(target - current);
    // The full offset stops the content at its end; Elastic then gives part of it back. Pulled 100
    // too far in a view of 400, it shows about 48 past the end.
    target += offset;
    if (movementType == MovementType::Elastic) {
        const glm::vec2 viewSize = ViewBounds().size();
        for (int axis = 0; axis < 2; ++axis) {
            if (offset[axis] != 0.f) target[axis] -= Rubber(offset[axis], viewSize[axis]);
        }
    }
    MoveContentBy(target - current);
    NotifyIfMoved();
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    // Leaves `velocity_` as it is, since LateUpdate coasts on it after release.
    if (data.pointerId != dragPointer_) return;
    isDragging_ = false;
    dragPointer_ = -1;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!content) return;
    glm::vec2 delta = data.delta;
    if (!vertical) delta.y = 0.f;
    if (!horizontal) delta.x = 0.f;
    // Wheel up shows what is above: the content moves down.
    const glm::vec2 shift(delta.x * scrollSensitivity, -delta.y * scrollSensitivity);
    // The wheel stops hard at the ends even in Elastic mode, with no rubber.
    const glm::vec2 offset = Offset(shift);
    MoveContentBy(movementType == MovementType::Unrestricted ? shift : shift + offset);
    velocity_ = glm::vec2(0.f);
    NotifyIfMoved();
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0.f) return;
    const glm::vec2 origin = ContentOrigin();
    if (isDragging_) {
        // Blends towards this frame's speed, by 20% at dt 0.02 and fully from dt 0.1. This smooths
        // jitter and lets the speed fade while the finger rests, so a late release does not fling
        // the list.
        if (inertia) velocity_ += ((origin - lastOrigin_) / dt - velocity_) * std::min(1.f, dt * 10.f);
    } else {
        const glm::vec2 offset = Offset(glm::vec2(0.f));
        glm::vec2 move(0.f);
        for (int axis = 0; axis < 2; ++axis) {
            // The spring comes before coasting and clears the velocity, so content that coasts
            // past its end is brought back rather than carried on.
            if (movementType == MovementType::Elastic && std::abs(offset[axis]) > 0.001f) {
                const float at = origin[axis];
                const float next = SmoothDamp(at, at + offset[axis], springSpeed_[axis], elasticity, dt);
                move[axis] = next - at;
                velocity_[axis] = 0.f;
            } else if (inertia && std::abs(velocity_[axis]) > 1.f) {
                // The power of dt makes the slowdown independent of frame rate: at 0.135, a speed
                // of 1000 is 135 after one second.
                velocity_[axis] *= std::pow(decelerationRate, dt);
                move[axis] = velocity_[axis] * dt;
                springSpeed_[axis] = 0.f;
            } else {
                velocity_[axis] = 0.f;
                springSpeed_[axis] = 0.f;
            }
        }
        // Trims a coasting step at the end, and also corrects content left out of place by a
        // change of size.
        if (movementType == MovementType::Clamped) move += Offset(move);
        MoveContentBy(move);
    }
    // Read again after the move, so the next drag sample covers only later movement.
    lastOrigin_ = ContentOrigin();
    NotifyIfMoved();
}

void ScrollRect::NotifyIfMoved() {
    const glm::vec2 origin = ContentOrigin();
    if (origin == notifiedOrigin_) return;
    // Stored before the call, so a listener that scrolls the view in turn does not report this
    // same position again. Only the pivot is compared: a resize that leaves it in place sends
    // nothing.
    notifiedOrigin_ = origin;
    onValueChanged.Invoke(glm::vec2(horizontalNormalizedPosition(), verticalNormalizedPosition()));
}

ENG_REGISTER_COMPONENT(ScrollRect)
    .Field("content", &ScrollRect::content)
    .Field("viewport", &ScrollRect::viewport)
    .Field("horizontal", &ScrollRect::horizontal)
    .Field("vertical", &ScrollRect::vertical)
    .Field("movementType", &ScrollRect::movementType)
    .Field("elasticity", &ScrollRect::elasticity)
    .Field("inertia", &ScrollRect::inertia)
    .Field("decelerationRate", &ScrollRect::decelerationRate)
    .Field("scrollSensitivity", &ScrollRect::scrollSensitivity);

}  // namespace eng
