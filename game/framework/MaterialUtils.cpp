/*
 * Highlights objects through the scene's one OutlineEffect and an Outline component on each
 * object. The effect is looked up again on every call; when there is none, AddOutline and
 * RemoveOutline still update the object's own component.
 */
#include "game/framework/MaterialUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/BaseRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/OutlineEffect.h"

namespace {

eng::OutlineEffect* Effect() {
    eng::OutlineEffect* effect = eng::OutlineEffect::Instance();
    if (!effect) eng::Log::Warning("MaterialUtils", "no OutlineEffect in the scene; add one to the camera's object");
    return effect;
}

}  // namespace

void MaterialUtils::AddOutline(eng::GameObject* obj) {
    eng::OutlineEffect* effect = Effect();
    if (effect) effect->SetEnabled(true);
    if (!obj) return;
    eng::Outline* outline = obj->GetComponent<eng::Outline>();
    // Models keep their renderers on the parts below the root; the outline covers those too.
    if (!outline && obj->GetComponentInChildren<eng::BaseRenderer>(true)) outline = obj->AddComponent<eng::Outline>();
    if (!outline) return;
    if (effect) effect->AddOutline(outline);
    // An outline taken off earlier keeps its component with eraseRenderer set, so the flag has to
    // be cleared for the object to show again.
    outline->eraseRenderer = false;
}

void MaterialUtils::RemoveAllOutline() {
    eng::OutlineEffect* effect = Effect();
    if (!effect) return;
    effect->SetEnabled(false);
    // Only the effect's list is emptied; the Outline components stay on their objects for
    // AddOutline to reuse.
    effect->ClearOutlines();
}

void MaterialUtils::RemoveOutline(eng::GameObject* obj) {
    eng::OutlineEffect* effect = Effect();
    if (effect) effect->SetEnabled(false);
    if (!obj) return;
    eng::Outline* outline = obj->GetComponent<eng::Outline>();
    if (!outline) return;
    outline->eraseRenderer = true;
    if (effect) effect->RemoveOutline(outline);
}
