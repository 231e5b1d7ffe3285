/*
 * Keeps the focus on one control of a screen, frames it with four bars and presses it with a
 * virtual pointer. Controls() gathers the candidates below the ring's parent, Move scores them by
 * their distance from the focused one, and focused() falls back to the first when the kept control
 * is no longer live. Placing the ring each frame normally needs only the cheap IsLive check; the
 * hit test in IsUsable is left to searches and presses.
 */
#include "engine/ui/FocusRing.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace eng {
namespace {

glm::vec2 CentreOf(const Selectable* control) {
    Transform* t = const_cast<Selectable*>(control)->transform();
    // The middle of the rectangle, not the transform's position, which lies at the pivot: a
    // control pivoted on its left edge would otherwise be tapped at its border.
    if (const RectTransform* rect = t->asRect()) return glm::vec2(rect->TransformPoint(glm::vec3(rect->rect().center(), 0.f)));
    return glm::vec2(t->position());
}

bool IsLive(Selectable* control) {
    return control && control->isActiveAndEnabled() && !control->isDestroyScheduled() && control->IsInteractable();
}

// Live, and what a finger at its middle reaches (a hit test of the whole UI: not every frame).
bool IsUsable(Selectable* control) {
    return IsLive(control) && EventSystem::ClickTargetAt(CentreOf(control)) == control->gameObject();
}

// Edges of the ring as anchors and pivots of its bars: top, bottom, left, right.
struct Edge {
    glm::vec2 anchorMin, anchorMax, pivot;
    bool isHorizontal;
};
constexpr Edge kEdges[4] = {
    {{0.f, 1.f}, {1.f, 1.f}, {0.5f, 1.f}, true},
    {{0.f, 0.f}, {1.f, 0.f}, {0.5f, 0.f}, true},
    {{0.f, 0.f}, {0.f, 1.f}, {0.f, 0.5f}, false},
    {{1.f, 0.f}, {1.f, 1.f}, {1.f, 0.5f}, false},
};

}  // namespace

FocusRing* FocusRing::Create(GameObject* scope) {
    if (!scope) return nullptr;
    GameObject* go = GameObject::Create("FocusRing", true);
    go->transform()->SetParent(scope->transform(), false);
    FocusRing* ring = go->AddComponent<FocusRing>();
    for (int i = 0; i < 4; ++i) {
        GameObject* bar = GameObject::Create("FocusRingBar", true);
        bar->transform()->SetParent(go->transform(), false);
        auto* image = bar->AddComponent<Image>();
        // The bars are drawn above the screen's controls, so as raycast targets they could take
        // the hit test in IsUsable wherever they cross a control's middle.
        image->raycastTarget = false;
        image->color = ring->color;
        RectTransform* rect = bar->transform()->asRect();
        rect->SetAnchorMin(kEdges[i].anchorMin);
        rect->SetAnchorMax(kEdges[i].anchorMax);
        rect->SetPivot(kEdges[i].pivot);
        rect->SetAnchoredPosition(glm::vec2(0.f));
        // The anchors already stretch a bar along its edge, so it adds 0 there and only has a
        // thickness across it. Place can therefore resize the ring without touching the bars.
        rect->SetSizeDelta(kEdges[i].isHorizontal ? glm::vec2(0.f, ring->thickness) : glm::vec2(ring->thickness, 0.f));
        bar->SetActive(false);
        ring->bars_[i] = rect;
    }
    return ring;
}

std::vector<Selectable*> FocusRing::Controls() const {
    std::vector<Selectable*> controls;
    const Transform* parent = const_cast<FocusRing*>(this)->transform()->parent();
    if (!parent) return controls;
    for (Selectable* control : parent->gameObject()->GetComponentsInChildren<Selectable>()) {
        if (IsUsable(control)) controls.push_back(control);
    }
    // Reading order: rows from the top (a row is within a pixel), then left to right.
    std::stable_sort(controls.begin(), controls.end(), [](const Selectable* a, const Selectable* b) {
        const glm::vec2 pa = CentreOf(a), pb = CentreOf(b);
        if (std::abs(pa.y - pb.y) > 1.f) return pa.y > pb.y;
        return pa.x < pb.x;
    });
    return controls;
}

Selectable* FocusRing::focused() {
    // The focus stays on a control that is still there; one covered meanwhile refuses the press.
    Selectable* current = focused_.Get();
    if (IsLive(current)) return current;
    // A control has to pass the full hit test to receive the focus, but only IsLive to keep it.
    // While nothing is usable, each call searches again.
    const std::vector<Selectable*> controls = Controls();
    focused_ = controls.empty() ? nullptr : controls.front();
    return focused_.Get();
}

void FocusRing::Focus(Selectable* control) { focused_ = control; }

bool FocusRing::Move(glm::vec2 direction) {
    Selectable* from = focused();
    // A direction of almost no length cannot be normalized into a usable one.
    if (!from || glm::length(direction) < 1e-6f) return false;
    const glm::vec2 way = glm::normalize(direction);
    const glm::vec2 origin = CentreOf(from);
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* control : Controls()) {
        if (control == from) continue;
        const glm::vec2 d = CentreOf(control) - origin;
        const float along = glm::dot(d, way);
        if (along <= 1.f) continue;   // beside or behind
        // The cross product with a unit vector gives the sideways distance. Moving right, a
        // control 100 ahead and level scores 100, while one 60 ahead and 30 to the side scores 60
        // + 2 × 30 = 120, so the level one wins although the other is nearer.
        const float across = std::abs(d.x * way.y - d.y * way.x);
        const float score = along + 2.f * across;
        if (score < bestScore) {
            bestScore = score;
            best = control;
        }
    }
    if (!best) return false;
    focused_ = best;
    // Moves the ring at once instead of leaving it to the next LateUpdate.
    Place();
    return true;
}

bool FocusRing::Press() { return PressControl(focused()); }

bool FocusRing::PressControl(Selectable* control) {
    EventSystem* events = EventSystem::current();
    if (!events || !IsUsable(control)) return false;
    const glm::vec2 at = CentreOf(control);
    // Down and up share one point, so the tap causes no drag, and its handlers have run by the
    // time this returns. The result says that the tap was sent, not what the handlers did with it.
    events->PointerDown(kPressPointerId, at);
    events->PointerUp(kPressPointerId, at);
    return true;
}

void FocusRing::LateUpdate() {
    // Above whatever the screen added since.
    if (Transform* parent = transform()->parent(); parent && transform()->GetSiblingIndex() != parent->childCount() - 1) {
        transform()->SetSiblingIndex(parent->childCount() - 1);
    }
    Place();
}

void FocusRing::Place() {
    Selectable* control = focused();
    RectTransform* self = transform()->asRect();
    const Transform* parent = transform()->parent();
    const RectTransform* target = control ? control->transform()->asRect() : nullptr;
    const bool isShown = target && self && parent;
    for (const Ref<RectTransform>& bar : bars_) {
        // Compared first, so SetActive is called on a change only and not every frame.
        if (bar && bar->gameObject()->activeSelf() != isShown) bar->gameObject()->SetActive(isShown);
    }
    if (!isShown) return;
    glm::vec3 corners[4];
    target->GetWorldCorners(corners);
    // Opposite corners, taken into the parent's space because the ring's size is in layout units,
    // while its position below is set in world space.
    const glm::vec3 lo = parent->InverseTransformPoint(corners[0]);
    const glm::vec3 hi = parent->InverseTransformPoint(corners[2]);
    self->SetAnchorMin(glm::vec2(0.5f));
    self->SetAnchorMax(glm::vec2(0.5f));
    self->SetPivot(glm::vec2(0.5f));
    // With both anchors at one point the size delta is the whole size: a 200×80 control with a
    // margin of 8 gets a 216×96 ring. The absolute value keeps the size positive for a mirrored
    // control.
    self->SetSizeDelta(glm::abs(glm::vec2(hi - lo)) + glm::vec2(2.f * margin));
    self->SetPosition((corners[0] + corners[2]) * 0.5f);
}

ENG_REGISTER_COMPONENT(FocusRing)
    .Field("color", &FocusRing::color)
    .Field("thickness", &FocusRing::thickness)
    .Field("margin", &FocusRing::margin);

}  // namespace eng
