/*
 * Keeps the component types in two maps: byName owns each Type, and byIndex points at the same
 * objects for lookup by C++ type. Registration fills them through Add() and AddField(). A base is
 * stored only as a type index and looked up when fields are queried, so a type may register before
 * its base does.
 */
#include "engine/core/Registry.h"

#include <algorithm>
#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {

struct Tables {
    // std::less<> lets find() take a string_view without building a string.
    std::map<std::string, std::unique_ptr<ComponentRegistry::Type>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentRegistry::Type*> byIndex;
};

Tables& GetTables() {
    // Built on first use, because registrations run during static initialisation, whose order
    // across source files is not fixed.
    static Tables tables;
    return tables;
}

}  // namespace

ComponentRegistry::Type* ComponentRegistry::Add(std::string name, std::type_index index,
                                                std::function<std::unique_ptr<Component>()> create) {
    Tables& t = GetTables();
    if (auto it = t.byName.find(name); it != t.byName.end()) {
        Log::Error("Registry", Str("component type '", name, "' is registered twice; the first one stays"));
        return nullptr;
    }
    auto type = std::make_unique<Type>();
    type->name = name;
    type->index = index;
    type->create = std::move(create);
    // Ownership moves into byName below, but the Type stays at its heap address, so this reference
    // and the byIndex pointer remain valid.
    Type& ref = *type;
    t.byIndex[index] = type.get();
    t.byName.emplace(std::move(name), std::move(type));
    return &ref;
}

void ComponentRegistry::AddField(Type& type, FieldInfo field) {
    for (FieldInfo& existing : type.fields) {
        if (existing.name == field.name) {
            Log::Error("Registry", Str(type.name, ".", field.name, " is registered twice; the last one stays"));
            // Replaced in place, so the field keeps its position in the order.
            existing = std::move(field);
            return;
        }
    }
    type.fields.push_back(std::move(field));
}

namespace {
// Deep enough for any class tree; stops a base chain that loops back on itself.
constexpr int kMaxBaseDepth = 16;
}  // namespace

const ComponentRegistry::FieldInfo* ComponentRegistry::Type::FindField(std::string_view fieldName) const {
    const Type* type = this;
    // The search starts at the type itself, so its own field hides a base field of the same name.
    // It ends at a type without a base or at a base that was never registered.
    for (int depth = 0; type && depth < kMaxBaseDepth; ++depth) {
        for (const FieldInfo& f : type->fields) {
            if (f.name == fieldName) return &f;
        }
        type = type->base == typeid(void) ? nullptr : ComponentRegistry::Find(type->base);
    }
    return nullptr;
}

// The pointers lead into the types' fields vectors, so adding a field afterwards can invalidate
// them.
std::vector<const ComponentRegistry::FieldInfo*> ComponentRegistry::Type::AllFields() const {
    std::vector<const Type*> chain;   // the farthest base first
    for (const Type* type = this; type && chain.size() < kMaxBaseDepth;
         type = type->base == typeid(void) ? nullptr : ComponentRegistry::Find(type->base)) {
        chain.insert(chain.begin(), type);
    }
    std::vector<const FieldInfo*> out;
    for (const Type* type : chain) {
        for (const FieldInfo& f : type->fields) {
            // If the base lists hp and speed and the derived type lists speed and range, the
            // result is hp, the derived speed, then range.
            auto same = std::find_if(out.begin(), out.end(), [&](const FieldInfo* o) { return o->name == f.name; });
            if (same != out.end()) *same = &f;
            else out.push_back(&f);
        }
    }
    return out;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) {
    Tables& t = GetTables();
    auto it = t.byName.find(name);
    // An abstract base is kept for its fields but cannot be made from a name.
    return it == t.byName.end() || !it->second->create ? nullptr : it->second.get();
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::type_index index) {
    Tables& t = GetTables();
    auto it = t.byIndex.find(index);
    // Unlike the lookup by name, this also returns abstract bases, which the walks over base types
    // need to reach their fields.
    return it == t.byIndex.end() ? nullptr : it->second;
}

std::vector<const ComponentRegistry::Type*> ComponentRegistry::All() {
    std::vector<const Type*> out;
    // The map is sorted, so the types come out in name order.
    for (const auto& [name, type] : GetTables().byName) {
        if (type->create) out.push_back(type.get());
    }
    return out;
}

}  // namespace eng
