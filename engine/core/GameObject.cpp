/*
 * Builds scene objects, attaches components to them and searches the current world for them by
 * name or tag. Create passes ownership to the world and hands back a raw pointer, so the world
 * must exist first. A component added by name goes through AttachComponent, except a
 * RectTransform, which takes the place of the existing Transform. Throughout, transform_ and
 * components_[0] must point to the same object, and changes to the list after construction drop
 * the cached GetComponent answers.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace eng {

GameObject::GameObject(std::string n) : name(std::move(n)) {
    auto t = std::unique_ptr<Transform>(new Transform());
    t->gameObject_ = this;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject* GameObject::Create(std::string name, bool withRectTransform) {
    World* world = World::Current();
    if (!world) {
        Log::Error("GameObject", Str("Create('", name, "'): there is no world to create it in"));
        return nullptr;
    }
    auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* raw = go.get();
    // Swapped before AddObject, so the world receives the object with its final Transform.
    if (withRectTransform) raw->UseRectTransform();
    world->AddObject(std::move(go));
    return raw;
}

void GameObject::UseRectTransform() {
    if (transform_->isRect()) return;
    auto rect = std::unique_ptr<RectTransform>(new RectTransform());
    rect->gameObject_ = this;
    // The old Transform stays owned by components_[0] until that slot is overwritten below, so
    // every pointer to it in the children and the parent must be redirected before then.
    Transform* old = transform_;
    // Take over the pose and the place in the hierarchy.
    rect->localPosition_ = old->localPosition_;
    rect->localRotation_ = old->localRotation_;
    rect->localScale_ = old->localScale_;
    rect->children_ = std::move(old->children_);
    for (Transform* child : rect->children_) child->parent_ = rect.get();
    if (Transform* parent = old->parent_) {
        for (auto& slot : parent->children_) {
            // Replacing the entry in place keeps the sibling order: with children {A, old, B} the
            // parent ends up with {A, rect, B}.
            if (slot == old) slot = rect.get();
        }
        rect->parent_ = parent;
    }
    transform_ = rect.get();
    components_[0] = std::move(rect);
    // A cached answer could still point to the Transform just destroyed, or say that there is no
    // RectTransform.
    ForgetFoundComponents();
    transform_->MarkDirty();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Until its batch is awakened, the object only records the flag.
    if (pendingAwake_) return;
    if (World* w = World::Current()) w->RefreshActive(this);
}

// Only the root's flag counts; one set on a child has no effect.
bool GameObject::isPersistent() const { return transform_->root()->gameObject()->persistent_; }

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    World* world = World::Current();
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    // An earlier GetComponent may have cached nullptr for this type, which would hide the new
    // component.
    ForgetFoundComponents();
    if (world) {
        world->RegisterComponent(c);
        if (!pendingAwake_) world->UpdateEnableState(c);
    }
    return c;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentRegistry::Type* type = ComponentRegistry::Find(typeName);
    if (!type) {
        Log::Error("GameObject", Str("AddComponent: no component type named '", typeName, "' is registered"));
        return nullptr;
    }
    if (typeName == "RectTransform") {
        UseRectTransform();
        return transform_;
    }
    return AttachComponent(type->create());
}

std::vector<GameObject*> GameObject::ChildObjects() const {
    std::vector<GameObject*> out;
    out.reserve(transform_->children().size());
    for (Transform* child : transform_->children()) out.push_back(child->gameObject());
    return out;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
    World* world = World::Current();
    if (!world) return nullptr;
    return world->FindObject([name](const GameObject* go) { return go->activeInHierarchy_ && go->name == name; });
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    World* world = World::Current();
    if (!world) return nullptr;
    return world->FindObject([tag](const GameObject* go) { return go->activeInHierarchy_ && go->tag == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    if (World* world = World::Current()) {
        world->ForEachObject([&](GameObject* go) {
            if (go->activeInHierarchy_ && go->tag == tag) out.push_back(go);
        });
    }
    return out;
}

}  // namespace eng
