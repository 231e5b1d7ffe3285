#pragma once
// Component types register themselves here by name, so prefabs and scenes can create them
// from text. One statement per type, in its source file, listing the fields that prefabs and
// scenes set (see engine/scene/FieldCodec.h for the field types):
//
//   ENG_REGISTER_COMPONENT(GameCtrl)
//       .Field("maxEnemyCount", &GameCtrl::maxEnemyCount)
//       .Field("enemyList", &GameCtrl::enemyList);
//   ENG_REGISTER_COMPONENT(Fuzhu).Base<BaseEnemy>();   // every field BaseEnemy registers
//   ENG_REGISTER_COMPONENT(Marker);                     // no fields
//
// The libraries are linked whole (see the CMake files), so these static registrations are
// never dropped by the linker.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/Asset.h"

namespace eng {

class Component;
class FieldReader;
class FieldWriter;

class ComponentRegistry {
public:
    // One serialised field of a component type.
    struct FieldInfo {
        std::string name;
        bool needsTree = false;   // holds references: read once the whole tree exists
        std::function<void(Component&, const nlohmann::json&, FieldReader&)> read;   // throws on bad input
        std::function<nlohmann::json(const Component&, FieldWriter&)> write;
        std::function<void(const nlohmann::json&, std::vector<AssetPath>&)> collectAssets;
    };

    struct Type {
        std::string name;
        std::type_index index = typeid(void);
        std::function<std::unique_ptr<Component>()> create;   // empty for an abstract base
        std::vector<FieldInfo> fields;          // this type's own
        std::type_index base = typeid(void);    // a registered base whose fields are inherited

        // Own fields first, then the base's.
        const FieldInfo* FindField(std::string_view fieldName) const;
        // Every field: the base's (in its order), then this type's own; an own field of the
        // same name takes the base's place.
        std::vector<const FieldInfo*> AllFields() const;
    };

    // Returned by Register, so that fields can be chained on; converts to the Type.
    template <typename T>
    class Builder {
    public:
        explicit Builder(Type* type) : type_(type) {}
        operator Type&() const { return *type_; }

        // A member of T or of one of its bases: .Field("speed", &Derived::speed).
        template <typename C, typename M>
        Builder& Field(std::string fieldName, M C::*member);
        // Inherits the fields that the registered base B lists.
        template <typename B>
        Builder& Base();

    private:
        Type* type_;   // null after a duplicate registration: then fields are ignored
    };

    // An abstract base registers only its fields, for the kinds that name it in Base<B>();
    // it cannot be created by name.
    template <typename T>
    static Builder<T> Register(std::string name) {
        if constexpr (std::is_abstract_v<T>) {
            return Builder<T>(Add(std::move(name), typeid(T), nullptr));
        } else {
            static_assert(std::is_default_constructible_v<T>, "a registered component needs a default constructor");
            return Builder<T>(Add(std::move(name), typeid(T), [] {
                auto component = std::make_unique<T>();
                component->idleHooks_ = T::template IdleHooksOf<T>();
                return std::unique_ptr<Component>(std::move(component));
            }));
        }
    }

    // By name: only types that can be created.
    static const Type* Find(std::string_view name);
    static const Type* Find(std::type_index index);
    static std::vector<const Type*> All();

private:
    // nullptr when the name is taken (logged). Without `create`, the type is found by index only.
    static Type* Add(std::string name, std::type_index index, std::function<std::unique_ptr<Component>()> create);
    static void AddField(Type& type, FieldInfo field);
};

}  // namespace eng

#include "engine/scene/FieldCodec.h"

namespace eng {

template <typename T>
template <typename C, typename M>
ComponentRegistry::Builder<T>& ComponentRegistry::Builder<T>::Field(std::string fieldName, M C::*member) {
    static_assert(std::is_base_of_v<C, T>, "Field: the member must belong to the registered type or one of its bases");
    static_assert(!std::is_member_function_pointer_v<M C::*>, "Field takes a data member, not a member function");
    if (!type_) return *this;
    FieldInfo field;
    field.name = std::move(fieldName);
    field.needsTree = detail::CodecNeedsTree<M>();
    field.read = [member](Component& c, const nlohmann::json& j, FieldReader& reader) {
        auto* self = dynamic_cast<T*>(&c);
        if (!self) return;
        // Read into a copy, so a bad value leaves the default as it was.
        M value = self->*member;
        FieldCodec<M>::Read(j, value, reader);
        self->*member = std::move(value);
    };
    field.write = [member](const Component& c, FieldWriter& writer) -> nlohmann::json {
        const auto* self = dynamic_cast<const T*>(&c);
        return self ? FieldCodec<M>::Write(self->*member, writer) : nlohmann::json();
    };
    field.collectAssets = [](const nlohmann::json& j, std::vector<AssetPath>& out) {
        detail::CollectCodecAssets<M>(j, out);
    };
    AddField(*type_, std::move(field));
    return *this;
}

template <typename T>
template <typename B>
ComponentRegistry::Builder<T>& ComponentRegistry::Builder<T>::Base() {
    static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>, "Base<B>: B must be a base class of the registered type");
    if (type_) type_->base = typeid(B);
    return *this;
}

}  // namespace eng

#define ENG_REGISTRY_CONCAT_INNER(a, b) a##b
#define ENG_REGISTRY_CONCAT(a, b) ENG_REGISTRY_CONCAT_INNER(a, b)
#define ENG_REGISTER_COMPONENT(Type)                                                                   \
    [[maybe_unused]] static const auto ENG_REGISTRY_CONCAT(engRegistered_, __LINE__) =               \
        ::eng::ComponentRegistry::Register<Type>(#Type)
