/*
 * Turns fingers, virtual pointers and the mouse wheel into handler calls on UI objects.
 * ProcessInput sends fingers through the same PointerDown, PointerMove and PointerUp that
 * automation calls, and a held pointer keeps an entry in pointers_ until Release takes it out. For
 * an event, a raycast finds the top object, HandlerObject climbs to the nearest one taking that
 * event, and Execute calls its components. Handlers may change pointers_ in the middle of all
 * this, so they are given copies of the data, and entries are looked up again by id afterwards.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <memory>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiSystem.h"

namespace eng {
namespace {

// Kept in the order the systems awoke, which is the order current() and any() search. Refs whose
// system is gone test false and are swept out at the next Awake or OnDestroy.
std::vector<Ref<EventSystem>>& Registered() {
    static std::vector<Ref<EventSystem>> list;
    return list;
}

template <typename H>
bool HasHandler(const GameObject* go) {
    for (const auto& c : go->components()) {
        if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled() && !c->isDestroyScheduled()) return true;
    }
    return false;
}

// The first object from `from` up through its parents with an enabled component taking H.
template <typename H>
GameObject* HandlerObject(GameObject* from) {
    for (Transform* t = from ? from->transform() : nullptr; t; t = t->parent()) {
        if (HasHandler<H>(t->gameObject())) return t->gameObject();
    }
    return nullptr;
}

// Calls `call` on every enabled component of `go` taking H; a handler may destroy anything.
template <typename H, typename F>
void Execute(GameObject* go, F&& call) {
    if (!go) return;
    // Gathered before the first call, because a handler may change the object's component list.
    // Each Ref is resolved again just before its turn, so a component that an earlier handler
    // destroyed or disabled is skipped.
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components()) {
        if (dynamic_cast<H*>(c.get())) targets.emplace_back(c.get());
    }
    for (const Ref<Component>& ref : targets) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled() || c->isDestroyScheduled()) continue;
        H* handler = dynamic_cast<H*>(c);
        World::Guarded(c, "pointer event", [&] { call(*handler); });
    }
}

long& Presses() {
    static long presses = 0;
    return presses;
}

GameObject* RaycastTop(glm::vec2 position) {
    UiSystem* ui = UiSystem::Find(World::Current());
    return ui ? ui->Raycast(position) : nullptr;
}

}  // namespace

void EventSystem::Awake() {
    auto& list = Registered();
    std::erase_if(list, [](const Ref<EventSystem>& e) { return !e; });
    list.emplace_back(this);
    if (World* world = World::Current()) UiSystem::Install(*world);
}

void EventSystem::OnDisable() { CancelAllPointers(); }

void EventSystem::OnDestroy() {
    std::erase_if(Registered(), [this](const Ref<EventSystem>& e) { return !e || e == this; });
}

EventSystem* EventSystem::current() {
    for (const Ref<EventSystem>& e : Registered()) {
        if (EventSystem* system = e.Get(); system && system->isActiveAndEnabled() && !system->isDestroyScheduled()) return system;
    }
    return nullptr;
}

EventSystem* EventSystem::any() {
    for (const Ref<EventSystem>& e : Registered()) {
        if (EventSystem* system = e.Get(); system && !system->isDestroyScheduled()) return system;
    }
    return nullptr;
}

bool EventSystem::IsPointerOverUi(glm::vec2 position) { return RaycastTop(position) != nullptr; }

GameObject* EventSystem::PressTargetAt(glm::vec2 position) {
    GameObject* hit = RaycastTop(position);
    // Follows the choice PointerDown makes: an object taking presses wins, even when one that
    // takes only clicks is nearer to the hit.
    if (GameObject* press = HandlerObject<IPointerDownHandler>(hit)) return press;
    return HandlerObject<IPointerClickHandler>(hit);
}

GameObject* EventSystem::ClickTargetAt(glm::vec2 position) { return HandlerObject<IPointerClickHandler>(RaycastTop(position)); }

GameObject* EventSystem::DragTargetAt(glm::vec2 position) { return HandlerObject<IDragHandler>(RaycastTop(position)); }

// ---------------------------------------------------------------------------------------------
// pointers

EventSystem::Pointer* EventSystem::Find(int pointerId) {
    for (auto& p : pointers_) {
        if (p.data.pointerId == pointerId) return &p;
    }
    return nullptr;
}

bool EventSystem::IsPointerDown(int pointerId) const {
    return std::any_of(pointers_.begin(), pointers_.end(), [&](const Pointer& p) { return p.data.pointerId == pointerId; });
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    for (const auto& p : pointers_) {
        if (p.data.pointerId == pointerId) return &p.data;
    }
    return nullptr;
}

long EventSystem::pressCount() { return Presses(); }

void EventSystem::PointerDown(int pointerId, glm::vec2 position) {
    // Counted before the enabled check, so a press on a switched-off system still raises
    // pressCount().
    ++Presses();
    if (!isActiveAndEnabled()) return;
    if (Find(pointerId)) PointerCancel(pointerId);   // pressed again without a release: the old press is let go

    // Handlers get a copy that lives here, as they may press, release or switch anything.
    auto data = std::make_shared<PointerEventData>();
    data->pointerId = pointerId;
    data->position = data->pressPosition = position;
    data->eligibleForClick = true;
    GameObject* hit = RaycastTop(position);
    data->pointerCurrentRaycast = hit;

    GameObject* press = HandlerObject<IPointerDownHandler>(hit);
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(*data); });
    // Without a press handler the click taker becomes the press object, so a control that only
    // implements OnPointerClick can still be clicked on release.
    if (!press) press = HandlerObject<IPointerClickHandler>(hit);
    data->pointerPress = press;
    GameObject* drag = HandlerObject<IDragHandler>(hit);
    data->pointerDrag = drag;
    Execute<IInitializePotentialDragHandler>(drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(*data); });
    if (!isActiveAndEnabled()) {
        // A handler switched input off: the press it just took is let go again.
        Execute<IPointerUpHandler>(data->pointerPress.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(*data); });
        return;
    }
    // Stored after the press handlers have run, so during them IsPointerDown does not yet report
    // this press. The entry starts as a virtual pointer; ProcessInput marks those that follow a
    // finger.
    pointers_.push_back(Pointer{*data, false});
}

void EventSystem::PointerMove(int pointerId, glm::vec2 position) {
    Pointer* p = Find(pointerId);
    if (!p || !isActiveAndEnabled()) return;
    // The stored state changes before any handler runs, so a handler that cancels the pointer
    // sees (and ends) the drag it was just told about.
    p->data.delta = position - p->data.position;
    p->data.position = position;
    p->data.pointerCurrentRaycast = RaycastTop(position);
    GameObject* drag = p->data.pointerDrag.Get();
    // The distance is taken from the press position, not from the last move, so slow movement adds
    // up. With a threshold of 10 and a press at (100, 100), a move to (106, 107) is about 9.2
    // pixels and starts nothing, while (106, 108) is exactly 10 and begins the drag.
    if (drag && !p->data.dragging &&
        (!p->data.useDragThreshold || glm::distance(position, p->data.pressPosition) >= dragThreshold)) {
        p->data.dragging = true;
        // A drag taken by another object than the press ends the press, without a click.
        GameObject* press = p->data.pointerPress.Get();
        // Also true when there is no press object at all; Execute then gets a null object and does
        // nothing.
        const bool isPressLost = p->data.pointerPress != drag;
        if (isPressLost) {
            p->data.eligibleForClick = false;
            p->data.pointerPress = nullptr;
        }
        PointerEventData data = p->data;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        if (isPressLost) Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        // The handlers above may have cancelled this pointer or pressed another one, and either
        // can leave p pointing at the wrong place in the vector.
        p = Find(pointerId);
        if (!p) return;
    }
    // The move that begins a drag falls through to here, so OnBeginDrag is followed at once by a
    // first OnDrag with the same delta.
    if (p->data.dragging) {
        PointerEventData data = p->data;
        Execute<IDragHandler>(data.pointerDrag.Get(), [&](IDragHandler& h) { h.OnDrag(data); });
    }
}

void EventSystem::PointerUp(int pointerId, glm::vec2 position) {
    Pointer* p = Find(pointerId);
    if (!p) return;
    // The final position is stored without an OnDrag. A caller that wants the drag to reach that
    // point calls PointerMove first, as ProcessInput does.
    p->data.delta = position - p->data.position;
    p->data.position = position;
    Release(static_cast<std::size_t>(p - pointers_.data()), isActiveAndEnabled());
}

void EventSystem::PointerCancel(int pointerId) {
    if (Pointer* p = Find(pointerId)) Release(static_cast<std::size_t>(p - pointers_.data()), false);
}

// The size is read anew on each round, since handlers run by Release may themselves add or remove
// pointers.
void EventSystem::CancelAllPointers() {
    while (!pointers_.empty()) Release(pointers_.size() - 1, false);
}

void EventSystem::Release(std::size_t index, bool allowClick) {
    // Taken out first: a handler that presses or cancels finds it gone.
    PointerEventData data = pointers_[index].data;
    pointers_.erase(pointers_.begin() + static_cast<std::ptrdiff_t>(index));
    GameObject* hit = allowClick ? RaycastTop(data.position) : nullptr;
    data.pointerCurrentRaycast = hit;
    GameObject* press = data.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    // The object under the release is resolved to its click taker before the comparison, so
    // pressing a button's label and letting go on its icon still counts as one click. PointerMove
    // has cleared eligibleForClick if another object took the drag.
    if (allowClick && press && data.eligibleForClick && HandlerObject<IPointerClickHandler>(hit) == press) {
        Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    }
    if (data.dragging) {
        Execute<IEndDragHandler>(data.pointerDrag.Get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
}

// ---------------------------------------------------------------------------------------------
// frame

void EventSystem::ProcessInput() {
    if (!isActiveAndEnabled()) return;
    // Held as a local copy, so the list stays the same while handlers run and can be compared with
    // pointers_ afterwards.
    const std::vector<Touch> touches = Input::touches();
    for (const Touch& touch : touches) {
        // A finger that landed and lifted between two frames still gets its full sequence in one
        // pass: press at startPosition, a move if it ended elsewhere, then release.
        if (touch.isNew) {
            PointerDown(touch.fingerId, touch.startPosition);
            if (Pointer* p = Find(touch.fingerId)) p->isFinger = true;
        }
        Pointer* p = Find(touch.fingerId);
        if (!p || !p->isFinger) continue;   // went down while input was blocked
        if (touch.position != p->data.position) PointerMove(touch.fingerId, touch.position);
        if (touch.phase == TouchPhase::Ended) PointerUp(touch.fingerId, touch.position);
        else if (touch.phase == TouchPhase::Canceled) PointerCancel(touch.fingerId);
        // A handler that switched input off ends the whole pass, the remaining fingers and the
        // wheel included.
        if (!isActiveAndEnabled()) return;
    }
    // Fingers that vanished without lifting (input was reset) let go.
    for (std::size_t i = pointers_.size(); i-- > 0;) {
        // Cancelling one pointer can remove others through its handlers, so the index is checked
        // against the present size. Virtual pointers are skipped, as they would not be among the
        // touches and would be dropped each frame.
        if (i >= pointers_.size() || !pointers_[i].isFinger) continue;
        const int id = pointers_[i].data.pointerId;
        if (std::none_of(touches.begin(), touches.end(), [&](const Touch& t) { return t.fingerId == id; })) PointerCancel(id);
    }
    const glm::vec2 wheel = Input::mouseScrollDelta();
    if (wheel != glm::vec2(0.f)) {
        // The wheel has no entry in pointers_; this temporary event carries the scroll amount in
        // delta.
        PointerEventData data;
        data.position = Input::mousePosition();
        data.delta = wheel;
        GameObject* hit = RaycastTop(data.position);
        data.pointerCurrentRaycast = hit;
        Execute<IScrollHandler>(HandlerObject<IScrollHandler>(hit), [&](IScrollHandler& h) { h.OnScroll(data); });
    }
}

ENG_REGISTER_COMPONENT(EventSystem).Field("dragThreshold", &EventSystem::dragThreshold);

}  // namespace eng
