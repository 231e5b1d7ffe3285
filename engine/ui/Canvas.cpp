/*
 * Registers the canvas with the UI system while it is enabled and fits its rectangle to the
 * screen. Enabling registers first, then Refresh hands the current screen size to FitScreen, which
 * does the layout. Disabling empties the stored triangles before it unregisters.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void Canvas::Awake() {
    if (!transform()->isRect()) {
        Log::Error("UI", Str("Canvas on '", name(), "' needs a RectTransform; give the object a \"rect\" block"));
    }
}

void Canvas::OnEnable() {
    if (World* world = World::Current()) UiSystem::Install(*world).Register(this);
    Refresh();
}

void Canvas::OnDisable() {
    // What it drew holds its textures alive; a canvas coming back builds afresh.
    drawn_.Clear();
    drawnState_.Clear();
    drawnGraphics_.clear();
    hasDrawn_ = false;
    if (World* world = World::Current()) {
        // Looked up, not installed as in OnEnable: with no UI system present there is nothing to
        // unregister from.
        if (UiSystem* ui = UiSystem::Find(world)) ui->Unregister(this);
    }
}

bool Canvas::isRootCanvas() const { return transform()->parent() == nullptr && transform()->isRect(); }

void Canvas::Refresh() { FitScreen(glm::vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()))); }

void Canvas::FitScreen(glm::vec2 screenSize) {
    RectTransform* rect = transform()->asRect();
    if (!rect) return;
    if (!isRootCanvas()) {
        // A canvas below another UI object is laid out by its parent like any other node.
        if (!hasWarnedParent_) {
            hasWarnedParent_ = true;
            Log::Warning("UI", Str("Canvas '", name(), "' has a parent; only a root object's canvas fits the screen"));
        }
        return;
    }
    const CanvasScaler* scaler = GetComponent<CanvasScaler>();
    const float scale = scaler && scaler->enabled() ? scaler->ScaleFor(screenSize) : 1.f;
    // The scale is compared too, as a scaler can be changed while the screen stays the same. Both
    // fitted values start at -1, so a first fit to a real screen goes through.
    if (screenSize == fittedScreen_ && scale == fittedScale_) return;
    fittedScreen_ = screenSize;
    fittedScale_ = scale;
    scaleFactor_ = scale;
    // A 2340×1080 screen at scale 1.5 gives a canvas of 1560×720 units, which the local scale
    // below turns back into 2340×1080 pixels.
    size_ = screenSize / scale;
    rect->SetLocalRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
    rect->SetLocalScale(glm::vec3(scale, scale, 1.f));
    rect->SetPivot(glm::vec2(0.5f));
    rect->SetAnchoredPosition(screenSize * 0.5f);
    rect->SetRootSize(size_);
}

ENG_REGISTER_COMPONENT(Canvas).Field("sortingOrder", &Canvas::sortingOrder);

}  // namespace eng
