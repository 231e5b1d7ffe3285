#pragma once
// Making scene objects from templates and from live objects. Each builds the whole tree in one
// world batch, sets every field, points the references into the new tree, and then awakens it:
// Awake has run for every active object of the tree when the call returns, and each Awake sees
// the whole tree with its fields set. Every instance is fresh: nothing is shared between two.

#include <memory>

namespace eng {

class GameObject;
class Prefab;
class Transform;

// Builds the prefab's tree under `parent` (its local pose as the prefab gives it), or at the
// scene root. nullptr (and a log line) when there is nothing to build.
GameObject* Instantiate(const Prefab& prefab, Transform* parent = nullptr);
GameObject* Instantiate(const std::shared_ptr<Prefab>& prefab, Transform* parent = nullptr);
// Clones a live object and its children through the registered fields. References into the
// cloned tree point into the clone; references out of it keep their target. Components of
// unregistered types are left out (with a log line).
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);

}  // namespace eng
