/*
 * Keeps each Light in the per-type instance list for as long as it lives, and picks the main one
 * by scanning that list on each call.
 */
#include "engine/render/Light.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/InstanceList.h"

namespace eng {

Light::Light() { InstanceList<Light>::Add(this); }

Light::~Light() { InstanceList<Light>::Remove(this); }

const std::vector<Light*>& Light::all() { return InstanceList<Light>::all(); }

Light* Light::main() {
    Light* best = nullptr;
    for (Light* light : all()) {
        if (!light->isActiveAndEnabled() || light->gameObject()->isStaged()) continue;
        // The strict comparison keeps the earlier light in the list when two are equally bright.
        if (!best || light->intensity > best->intensity) best = light;
    }
    return best;
}

ENG_REGISTER_COMPONENT(Light).Field("color", &Light::color).Field("intensity", &Light::intensity);

}  // namespace eng
