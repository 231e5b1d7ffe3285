#pragma once
// A screen-space UI root, drawn over the 3D view. It must sit on a root object with a
// RectTransform; the canvas sets that transform so that its rectangle covers the screen:
// its size in layout units comes from the CanvasScaler on the same object (or one unit per
// pixel without one), its scale is pixels per unit and its position is the screen's middle,
// so every UI object below has its world position in screen pixels and its local position
// in layout units. Canvases with a higher sortingOrder draw on top and take touches first.
// A change of the screen size lays the canvas out again at the start of the next frame.

#include <unordered_map>

#include <glm/vec2.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiDrawState.h"

namespace eng {

class Graphic;
class RectTransform;

class Canvas : public Component {
public:
    int sortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Screen pixels per layout unit, as last laid out.
    float scaleFactor() const { return scaleFactor_; }
    // The canvas's size in layout units.
    glm::vec2 size() const { return size_; }
    bool isRootCanvas() const;
    // Fits the canvas to a screen of that many pixels (the UI system calls it when the screen changes).
    void FitScreen(glm::vec2 screenSize);
    // Fits the canvas to the current screen now, if anything changed.
    void Refresh();

    // For sorting canvases registered in the same order.
    unsigned long registrationSerial = 0;

    // ---- drawing (the UI system's)
    // The triangles of the last build and what they were built from; a frame whose state
    // reads the same draws these again.
    const UiDrawList& drawn() const { return drawn_; }
    // How many times the canvas's triangles were built anew.
    long rebuildCount() const { return rebuildCount_; }

private:
    friend class UiSystem;
    // One graphic's triangles and what they were made from: a canvas drawn again takes the
    // triangles of its graphics that did not change from here.
    struct GraphicDrawn {
        UiDrawState state;
        UiDrawList list;
    };
    UiDrawList drawn_;
    UiDrawState drawnState_;
    std::unordered_map<const Graphic*, GraphicDrawn> drawnGraphics_;
    bool hasDrawn_ = false;
    long rebuildCount_ = 0;

    float scaleFactor_ = 1.f;
    glm::vec2 size_{0.f};
    glm::vec2 fittedScreen_{-1.f};
    float fittedScale_ = -1.f;
    bool hasWarnedParent_ = false;
};

}  // namespace eng
