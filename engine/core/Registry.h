#pragma once
// Component types register themselves here by name, so prefabs and scenes can create them
// from text. One line per type, in its source file:
//
//   ENG_REGISTER_COMPONENT(GameCtrl);
//
// The libraries are linked whole (see the CMake files), so these static registrations are
// never dropped by the linker.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace eng {

class Component;

class ComponentRegistry {
public:
    struct Type {
        std::string name;
        std::type_index index = typeid(void);
        std::function<std::unique_ptr<Component>()> create;
    };

    template <typename T>
    static Type& Register(std::string name) {
        return Add(std::move(name), typeid(T), [] { return std::unique_ptr<Component>(std::make_unique<T>()); });
    }

    static const Type* Find(std::string_view name);
    static const Type* Find(std::type_index index);
    static std::vector<const Type*> All();

private:
    static Type& Add(std::string name, std::type_index index, std::function<std::unique_ptr<Component>()> create);
};

}  // namespace eng

#define ENG_REGISTRY_CONCAT_INNER(a, b) a##b
#define ENG_REGISTRY_CONCAT(a, b) ENG_REGISTRY_CONCAT_INNER(a, b)
#define ENG_REGISTER_COMPONENT(Type)                                                                   \
    static const ::eng::ComponentRegistry::Type& ENG_REGISTRY_CONCAT(engRegistered_, __LINE__) =     \
        ::eng::ComponentRegistry::Register<Type>(#Type)
