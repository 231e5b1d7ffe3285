#pragma once
// Private to the physics module: registers a collider type for prefabs with the fields every
// collider has, so each type lists only its own:
//
//   [[maybe_unused]] static const auto kRegistered =
//       RegisterCollider<BoxCollider>("BoxCollider").Field("size", &BoxCollider::size);

#include <string>

#include "engine/core/Registry.h"
#include "engine/physics/Collider.h"

namespace eng {

template <typename T>
ComponentRegistry::Builder<T> RegisterCollider(std::string name) {
    ComponentRegistry::Builder<T> builder = ComponentRegistry::Register<T>(std::move(name));
    builder.Field("isTrigger", &Collider::isTrigger)
        .Field("isStatic", &Collider::isStatic)
        .Field("center", &Collider::center);
    return builder;
}

}  // namespace eng
