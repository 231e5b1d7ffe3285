/*
 * Supplies the ambient, fog and sky values in force. Environments join an instance list when
 * constructed and leave it when destroyed; Current() walks that list and returns a copy of the
 * first usable one's fields, so later edits to the component show only in a new call.
 */
#include "engine/render/RenderEnvironment.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/InstanceList.h"

namespace eng {

RenderEnvironment::RenderEnvironment() { InstanceList<RenderEnvironment>::Add(this); }

RenderEnvironment::~RenderEnvironment() { InstanceList<RenderEnvironment>::Remove(this); }

EnvironmentSettings RenderEnvironment::Current() {
    for (RenderEnvironment* e : InstanceList<RenderEnvironment>::all()) {
        if (e->isActiveAndEnabled() && !e->gameObject()->isStaged()) return e->settings();
    }
    // An empty initialiser yields the defaults declared in EnvironmentSettings.
    return {};
}

EnvironmentSettings RenderEnvironment::settings() const {
    // Values are matched by position: keep them in the order EnvironmentSettings declares its
    // members, since two swapped colours would still compile.
    return {ambientSkyColor, ambientGroundColor, ambientIntensity, isFogEnabled,   fogColor,
            fogStartDistance, fogEndDistance,    skyTopColor,      skyHorizonColor, skyGroundColor};
}

ENG_REGISTER_COMPONENT(RenderEnvironment)
    .Field("ambientSkyColor", &RenderEnvironment::ambientSkyColor)
    .Field("ambientGroundColor", &RenderEnvironment::ambientGroundColor)
    .Field("ambientIntensity", &RenderEnvironment::ambientIntensity)
    .Field("isFogEnabled", &RenderEnvironment::isFogEnabled)
    .Field("fogColor", &RenderEnvironment::fogColor)
    .Field("fogStartDistance", &RenderEnvironment::fogStartDistance)
    .Field("fogEndDistance", &RenderEnvironment::fogEndDistance)
    .Field("skyTopColor", &RenderEnvironment::skyTopColor)
    .Field("skyHorizonColor", &RenderEnvironment::skyHorizonColor)
    .Field("skyGroundColor", &RenderEnvironment::skyGroundColor);

}  // namespace eng
