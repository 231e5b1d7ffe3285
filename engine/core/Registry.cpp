#include "engine/core/Registry.h"

#include <map>

#include "engine/core/Log.h"

namespace eng {
namespace {

struct Tables {
    std::map<std::string, std::unique_ptr<ComponentRegistry::Type>, std::less<>> byName;
    std::unordered_map<std::type_index, ComponentRegistry::Type*> byIndex;
};

Tables& GetTables() {
    static Tables tables;
    return tables;
}

}  // namespace

ComponentRegistry::Type& ComponentRegistry::Add(std::string name, std::type_index index,
                                                std::function<std::unique_ptr<Component>()> create) {
    Tables& t = GetTables();
    if (auto it = t.byName.find(name); it != t.byName.end()) {
        Log::Error("Registry", Str("component type '", name, "' is registered twice; the first one stays"));
        return *it->second;
    }
    auto type = std::make_unique<Type>();
    type->name = name;
    type->index = index;
    type->create = std::move(create);
    Type& ref = *type;
    t.byIndex[index] = type.get();
    t.byName.emplace(std::move(name), std::move(type));
    return ref;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) {
    Tables& t = GetTables();
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.get();
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::type_index index) {
    Tables& t = GetTables();
    auto it = t.byIndex.find(index);
    return it == t.byIndex.end() ? nullptr : it->second;
}

std::vector<const ComponentRegistry::Type*> ComponentRegistry::All() {
    std::vector<const Type*> out;
    for (const auto& [name, type] : GetTables().byName) out.push_back(type.get());
    return out;
}

}  // namespace eng
