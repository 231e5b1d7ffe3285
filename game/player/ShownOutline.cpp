/*
 * Keep can be repeated every frame, since enabling and registering happen only where needed, while
 * Hide switches the outline off without removing it, ready for the next Keep.
 */
#include "game/player/ShownOutline.h"

#include "engine/core/GameObject.h"
#include "engine/render/Outline.h"
#include "engine/render/OutlineEffect.h"

eng::Outline* ShownOutline::Keep(eng::GameObject* go, const glm::vec4& color, float width) {
    if (!go) return nullptr;
    auto* outline = go->GetComponent<eng::Outline>();
    if (!outline) outline = go->AddComponent<eng::Outline>();
    outline->color = color;
    outline->width = width;
    outline->eraseRenderer = false;
    if (!outline->enabled()) outline->SetEnabled(true);
    if (eng::OutlineEffect* effect = eng::OutlineEffect::Instance()) {
        if (!effect->enabled()) effect->SetEnabled(true);
        // Tested on each call, as the effect may have been emptied since the last one.
        if (!effect->Contains(outline)) effect->AddOutline(outline);
    }
    return outline;
}

void ShownOutline::Hide(eng::GameObject* go) {
    if (!go) return;
    if (auto* outline = go->GetComponent<eng::Outline>(); outline && outline->enabled()) outline->SetEnabled(false);
}
