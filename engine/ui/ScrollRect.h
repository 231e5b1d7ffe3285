#pragma once
// A scroll view: `content` (usually taller than the viewport) moves inside `viewport` (this
// object's own rectangle when empty), which a RectMask on it cuts to. A drag moves the
// content with the finger; past the ends it gives like rubber (Elastic) or stops (Clamped),
// and after release it springs back in `elasticity` seconds and coasts on with inertia. The
// mouse wheel scrolls too. The normalised positions run from 0 (bottom, left) to 1 (top,
// right). It runs on real time, so it scrolls while the game is paused.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/core/Listener.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/PointerHandlers.h"

namespace eng {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;         // empty: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;             // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;     // velocity kept after one second of coasting
    float scrollSensitivity = 40.f;      // layout units per wheel notch
    ListenerList<glm::vec2> onValueChanged;   // the normalised position, after it changed

    void OnDisable() override;
    void LateUpdate() override;

    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    // Moves the content so that this much of its hidden part is above the viewport (0..1).
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
    glm::vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = glm::vec2(0.f); }
    bool isDragging() const { return isDragging_; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

private:
    struct Bounds {
        glm::vec2 min{0.f}, max{0.f};
        glm::vec2 size() const { return max - min; }
    };
    RectTransform* ViewRect() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;            // in the viewport's local space
    glm::vec2 ContentOrigin() const;         // the content's pivot, in the viewport's local space
    glm::vec2 ScreenToView(glm::vec2 screen) const;
    // What brings the content back into place if it moved by `shift` (viewport units).
    glm::vec2 Offset(glm::vec2 shift) const;
    void MoveContentBy(glm::vec2 viewDelta);
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    void NotifyIfMoved();

    glm::vec2 pointerStart_{0.f};
    glm::vec2 contentStart_{0.f};
    glm::vec2 velocity_{0.f};
    glm::vec2 springSpeed_{0.f};
    glm::vec2 lastOrigin_{0.f};
    glm::vec2 notifiedOrigin_{0.f};
    int dragPointer_ = -1;
    bool isDragging_ = false;
};

}  // namespace eng
