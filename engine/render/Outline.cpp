/*
 * Enters the component in the current OutlineEffect when it is enabled and takes it out when
 * disabled; while Instance() finds no effect, both do nothing.
 */
#include "engine/render/Outline.h"

#include "engine/core/Registry.h"
#include "engine/render/OutlineEffect.h"

namespace eng {

void Outline::OnEnable() {
    if (OutlineEffect* effect = OutlineEffect::Instance()) effect->AddOutline(this);
}

void Outline::OnDisable() {
    if (OutlineEffect* effect = OutlineEffect::Instance()) effect->RemoveOutline(this);
}

ENG_REGISTER_COMPONENT(Outline)
    .Field("color", &Outline::color)
    .Field("width", &Outline::width)
    .Field("eraseRenderer", &Outline::eraseRenderer);

}  // namespace eng
