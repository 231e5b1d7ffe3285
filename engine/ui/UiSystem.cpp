/*
 * Refreshes the canvases and passes on input at the start of a frame, then turns the canvases into
 * one draw list that a renderer overlay draws. A single recursive walk serves for noting state,
 * drawing and collecting hit candidates, and the Visit it is given says which. Alpha, ray
 * blocking, clip and press scaling go down the tree by value, so siblings never see each other's
 * changes. A canvas is walked once to note its state and a second time only if that state changed.
 * During the second walk, kept triangles move from the canvas to keptGraphics_ and back, graphic
 * by graphic.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Draw2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiPainter.h"

namespace eng {
namespace {

// Without a clip so far, b is the clip. Rectangles that do not meet give a size of zero, not "no
// clip": spans 0 to 10 and 20 to 30 give x0 = 20, x1 = 10 and width 0, which cuts everything away.
std::optional<Rect> Intersect(const std::optional<Rect>& a, const Rect& b) {
    if (!a) return b;
    const float x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    const float x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
    return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) { order = kOrder; }

UiSystem::~UiSystem() = default;

UiSystem& UiSystem::Install(World& world) {
    if (UiSystem* system = world.GetSubsystem<UiSystem>()) return *system;
    InputSystem::Install(world);
    return *world.AddSubsystem<UiSystem>(world);
}

UiSystem* UiSystem::Find(const World* world) { return world ? world->GetSubsystem<UiSystem>() : nullptr; }

// ---------------------------------------------------------------------------------------------
// canvases

void UiSystem::Register(Canvas* canvas) {
    // Drops dead references along with any earlier entry of this canvas, so it is never listed
    // twice. Registering again gives it a new serial and puts it last among canvases of equal
    // sortingOrder.
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c == canvas; });
    canvas->registrationSerial = nextSerial_++;
    canvases_.emplace_back(canvas);
}

void UiSystem::Unregister(Canvas* canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c == canvas; });
}

std::vector<Canvas*> UiSystem::canvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* c = ref.Get();
        // Only root canvases are listed, because Walk goes down through all active children and
        // would otherwise meet nested objects twice.
        if (c && c->isActiveAndEnabled() && !c->isDestroyScheduled() && c->isRootCanvas()) out.push_back(c);
    }
    // Canvases with (order, serial) of (0, 7), (5, 1) and (0, 3) come out as (0, 3), (0, 7), (5,
    // 1).
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->registrationSerial < b->registrationSerial;
    });
    return out;
}

// ---------------------------------------------------------------------------------------------
// walking the canvases

void UiSystem::Walk(GameObject* go, VisitState state, const Visit& visit) {
    if (!go->activeInHierarchy() || go->isDestroyScheduled()) return;
    // The first pass settles what this object's groups, masks and buttons do to the state before
    // the second pass reaches any graphic. The order of components on one object therefore does
    // not decide whether a mask or group covers its graphic.
    for (const auto& owned : go->components()) {
        Component* c = owned.get();
        if (!c->enabled() || c->isDestroyScheduled()) continue;
        if (auto* group = dynamic_cast<CanvasGroup*>(c)) {
            // Under a parent alpha of 0.5, a group of 0.8 gives 0.4, or 0.8 if it ignores its
            // parents. Ignoring them also lifts a parent's ray blocking, but not its clip.
            if (group->ignoreParentGroups) {
                state.alpha = group->alpha;
                state.blocksRaycasts = group->blocksRaycasts;
            } else {
                state.alpha *= group->alpha;
                state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            }
        } else if (auto* mask = dynamic_cast<RectMask*>(c)) {
            state.clip = Intersect(state.clip, mask->ScreenRect());
        } else if (auto* selectable = dynamic_cast<Selectable*>(c); selectable && visit.isDrawing) {
            // Runs ahead of the graphics, so the state they write already has the new tint.
            // Hit-test walks leave isDrawing false and so change no tint.
            selectable->ApplyTint();
            if (selectable->isPressed() && selectable->pressedScale != 1.f) {
                const glm::vec3 pivot = go->transform()->position();
                const float k = selectable->pressedScale;
                // Scales around the object's position, which stays put: with the pivot at x = 100
                // and k = 0.9, a point at 110 lands on 109. Multiplying onto the inherited matrix
                // lets nested pressed buttons combine.
                state.visual = state.visual * glm::translate(glm::mat4(1.f), pivot) *
                               glm::scale(glm::mat4(1.f), glm::vec3(k, k, 1.f)) * glm::translate(glm::mat4(1.f), -pivot);
            }
        }
    }
    for (const auto& owned : go->components()) {
        auto* graphic = dynamic_cast<Graphic*>(owned.get());
        if (!graphic || !graphic->enabled() || graphic->isDestroyScheduled() || !graphic->rectTransform()) continue;
        if (UiDrawState* noted = visit.state) {
            noted->Put(state.alpha);
            noted->Put(state.clip);
            noted->Put(state.visual);
            graphic->WriteDrawState(*noted);
        }
        if (UiPainter* painter = visit.painter) {
            if (visit.canvas) {
                DrawGraphic(*visit.canvas, *graphic, state, *painter);
            } else {
                painter->groupAlpha = state.alpha;
                painter->visual = state.visual;
                painter->list.SetClip(state.clip);
                World::Guarded(graphic, "Populate", [&] { graphic->Populate(*painter); });
            }
        }
        // The clip goes along with the graphic because the walk does not know the point;
        // RaycastAll tests both afterwards.
        if (visit.hits && graphic->raycastTarget && state.blocksRaycasts) visit.hits->push_back({graphic, state.clip});
    }
    // A copy, so a graphic that reparents something while it draws cannot break the walk.
    const std::vector<Transform*> children = go->transform()->children();
    for (Transform* child : children) Walk(child->gameObject(), state, visit);
}

void UiSystem::WalkCanvases(const Visit& visit) {
    for (Canvas* canvas : canvases()) {
        if (visit.painter) visit.painter->canvasScale = canvas->scaleFactor();
        Walk(canvas->gameObject(), VisitState{}, visit);
    }
}

// ---------------------------------------------------------------------------------------------
// hit testing

std::vector<Graphic*> UiSystem::RaycastAll(glm::vec2 screenPoint) {
    std::vector<HitEntry> entries;
    Visit visit;
    visit.hits = &entries;
    WalkCanvases(visit);
    std::vector<Graphic*> out;
    // The walk lists graphics in drawing order, so reading backwards puts the topmost first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        Graphic* g = it->graphic.Get();
        if (!g) continue;
        if (it->clip && !it->clip->Contains(screenPoint)) continue;
        if (g->ContainsScreenPoint(screenPoint)) out.push_back(g);
    }
    return out;
}

GameObject* UiSystem::Raycast(glm::vec2 screenPoint) {
    const std::vector<Graphic*> hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front()->gameObject();
}

// ---------------------------------------------------------------------------------------------
// drawing

void UiSystem::DrawGraphic(Canvas& canvas, Graphic& graphic, const VisitState& state, UiPainter& canvasPainter) {
    // The key holds everything outside the graphic that shapes its triangles, followed by what the
    // graphic writes itself. One changed graphic then costs only its own redraw, while a new
    // canvas scale or atlas generation redraws them all.
    graphicState_.Clear();
    graphicState_.Put(canvasPainter.canvasScale);
    graphicState_.Put(atlas_.generation());
    graphicState_.Put(state.alpha);
    graphicState_.Put(state.clip);
    graphicState_.Put(state.visual);
    graphic.WriteDrawState(graphicState_);
    Canvas::GraphicDrawn drawn;
    if (auto kept = keptGraphics_.find(&graphic); kept != keptGraphics_.end() && kept->second.state == graphicState_) {
        drawn = std::move(kept->second);
        keptGraphics_.erase(kept);
    } else {
        // Draws into a list of its own, not the canvas's, so that these triangles can be kept
        // apart and appended again in a later build.
        UiPainter painter(*this, drawn.list, atlas_);
        painter.canvasScale = canvasPainter.canvasScale;
        painter.groupAlpha = state.alpha;
        painter.visual = state.visual;
        drawn.list.SetClip(state.clip);
        World::Guarded(&graphic, "Populate", [&] { graphic.Populate(painter); });
        drawn.list.SetClip(std::nullopt);
        // Hands the key over without copying; the next call clears graphicState_ before using it.
        drawn.state.swap(graphicState_);
    }
    // Append copies the triangles, so it has to come before drawn is moved into the map.
    canvas.drawn_.Append(drawn.list);
    // A graphic met twice in one walk (it cannot be, but a kept entry must not be lost) keeps the last.
    canvas.drawnGraphics_.insert_or_assign(&graphic, std::move(drawn));
}

bool UiSystem::BuildCanvas(Canvas& canvas) {
    scratchState_.Clear();
    scratchState_.Put(canvas.scaleFactor());
    // A cleared atlas gets a new generation, so even a canvas whose objects stand still no longer
    // matches its last state.
    scratchState_.Put(atlas_.generation());
    Visit noting;
    noting.state = &scratchState_;
    noting.isDrawing = true;
    Walk(canvas.gameObject(), VisitState{}, noting);
    if (canvas.hasDrawn_ && scratchState_ == canvas.drawnState_) return false;

    // Graphics that did not change hand over their last triangles; the rest draw afresh.
    canvas.drawn_.Clear();
    // Last build's entries wait here for DrawGraphic to claim them. Those still unclaimed after
    // the walk belong to graphics no longer drawn, and are dropped by the clear below.
    keptGraphics_.swap(canvas.drawnGraphics_);
    canvas.drawnGraphics_.clear();
    UiPainter painter(*this, canvas.drawn_, atlas_);
    painter.canvasScale = canvas.scaleFactor();
    Visit drawing;
    drawing.canvas = &canvas;
    drawing.painter = &painter;
    drawing.isDrawing = true;
    Walk(canvas.gameObject(), VisitState{}, drawing);
    keptGraphics_.clear();
    canvas.drawnState_.swap(scratchState_);
    canvas.hasDrawn_ = true;
    ++canvas.rebuildCount_;
    return true;
}

void UiSystem::Build() {
    // A second attempt happens only when the atlas overflowed. The draw list is emptied each time,
    // because triangles of the first attempt point into the atlas that was thrown away.
    for (int attempt = 0; attempt < 2; ++attempt) {
        drawList_.Clear();
        for (Canvas* canvas : canvases()) {
            BuildCanvas(*canvas);
            drawList_.Append(canvas->drawn_);
        }
        if (!atlas_.isOverflowed()) break;
        // More glyphs than fit: start the atlas afresh with only this frame's (its new
        // generation has every canvas drawn again).
        atlas_.Clear();
    }
    // Comes after the last attempt, when no more drawing can add glyphs.
    atlas_.Commit();
}

// ---------------------------------------------------------------------------------------------
// frame

void UiSystem::BeginFrame() {
    // Canvases are fitted first, so that input is tested against this frame's layout.
    for (Canvas* canvas : canvases()) canvas->Refresh();
    if (EventSystem* events = EventSystem::current()) events->ProcessInput();
}

void UiSystem::Render() {
    // Headless runs draw nothing, so they build nothing either.
    Renderer* renderer = world_.GetSubsystem<Renderer>();
    if (!renderer || renderer->isHeadless()) return;
    // The overlay is added once per renderer, not every frame. Replacing the token on a change of
    // renderer also expires the old one, so an overlay left with the former renderer draws
    // nothing.
    if (renderer != overlayRenderer_) {
        overlayRenderer_ = renderer;
        overlayToken_ = std::make_shared<UiSystem*>(this);
        std::weak_ptr<UiSystem*> token = overlayToken_;
        renderer->AddOverlay(kOverlayOrder, [token](Draw2D& draw) {
            if (auto alive = token.lock()) (*alive)->drawList_.Draw(draw);
        });
    }
    Build();
}

}  // namespace eng
