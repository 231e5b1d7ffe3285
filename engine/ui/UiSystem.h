#pragma once
// The world's UI: keeps its canvases, fits them to the screen, hands the frame's fingers to
// the event system, answers "what UI object is under this point", and builds the frame's
// draw list. Made on the world by the first canvas or event system (and by the app at
// start-up), together with the input system.
//
// Drawing order: canvases by sortingOrder (then the order they were enabled), each one's
// objects depth first, parents before children, siblings in order: later is on top. Hit
// testing goes the other way and takes the first graphic that takes touches, skipping
// inactive objects, disabled components, raycastTarget=false, subtrees under a canvas group
// with blocksRaycasts=false and parts cut away by a RectMask.
//
//   BeginFrame  canvases follow the screen size; the event system delivers the fingers
//   Render      the draw list is built, and drawn by an overlay of the window renderer after
//               the 3D scene; headless runs build nothing (tests call Build themselves)
//
// A canvas keeps the triangles it drew last. Each build first writes down what its drawing
// depends on (UiDrawState: the graphics met, their places, colours, settings, textures, the
// groups' alpha, the masks, the atlas's generation); only a canvas whose state differs from
// its last one is drawn again, the others hand over their last triangles.

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Subsystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiAtlas.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiDrawState.h"

namespace eng {

class Canvas;
class GameObject;
class Graphic;
class Renderer;
class Texture;
class UiPainter;
class World;

class UiSystem final : public Subsystem {
public:
    static constexpr int kOrder = -900;   // after input, before everything that reads the UI
    static constexpr int kOverlayOrder = 0;   // among the renderer's overlays

    explicit UiSystem(World& world);
    ~UiSystem() override;
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // The world's UI system, made now (with the input system) if it has none.
    static UiSystem& Install(World& world);
    static UiSystem* Find(const World* world);

    // ---- canvases
    void Register(Canvas* canvas);
    void Unregister(Canvas* canvas);
    // Enabled canvases in drawing order.
    std::vector<Canvas*> canvases() const;

    // ---- hit testing, in screen pixels
    // Every graphic under the point that takes touches, topmost first.
    std::vector<Graphic*> RaycastAll(glm::vec2 screenPoint);
    // The object of the topmost one, or nullptr.
    GameObject* Raycast(glm::vec2 screenPoint);

    // ---- drawing
    // Builds the draw list from the canvases as they are now (Render does, every frame).
    void Build();
    const UiDrawList& drawList() const { return drawList_; }
    UiAtlas& atlas() { return atlas_; }

    // ---- frame
    void BeginFrame() override;
    void Render() override;

private:
    struct VisitState {
        float alpha = 1.f;
        bool blocksRaycasts = true;
        std::optional<Rect> clip;
        glm::mat4 visual{1.f};
    };
    struct HitEntry {
        Ref<Graphic> graphic;
        std::optional<Rect> clip;
    };
    // What one walk does at each graphic: note its state, draw it, list it for hit tests.
    struct Visit {
        Canvas* canvas = nullptr;     // drawing: its graphics' kept triangles
        UiPainter* painter = nullptr;
        UiDrawState* state = nullptr;
        std::vector<HitEntry>* hits = nullptr;
        bool isDrawing = false;   // buttons update their tint on the way
    };
    void Walk(GameObject* go, VisitState state, const Visit& visit);
    void WalkCanvases(const Visit& visit);
    // Draws the canvas anew into its own list if its state changed; true when it did.
    bool BuildCanvas(Canvas& canvas);
    // One graphic of a canvas being drawn: its kept triangles if it is as it was, else drawn now.
    void DrawGraphic(Canvas& canvas, Graphic& graphic, const VisitState& state, UiPainter& canvasPainter);

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    unsigned long nextSerial_ = 1;
    UiAtlas atlas_;
    UiDrawList drawList_;
    UiDrawState scratchState_;   // this frame's state of the canvas being built
    UiDrawState graphicState_;   // and of the graphic being drawn
    std::unordered_map<const Graphic*, Canvas::GraphicDrawn> keptGraphics_;   // the last build's, being taken
    // The overlay the renderer calls; it reads the token so it never calls a UI system that is gone.
    Renderer* overlayRenderer_ = nullptr;
    std::shared_ptr<UiSystem*> overlayToken_;
};

}  // namespace eng
