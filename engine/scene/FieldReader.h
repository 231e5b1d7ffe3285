#pragma once
// What a field codec needs while it reads a prefab or scene: where references point and which
// assets a clone shares with its original. The object builder provides it.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>

#include <nlohmann/json.hpp>

namespace eng {

class Asset;
class Object;

// A value of the wrong kind for its field; the loader logs it and keeps the field's default.
class FieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FieldReader {
public:
    virtual ~FieldReader() = default;

    // The object a reference entry names: null names nothing; {"ref":"Child/Grandchild"} is a
    // path relative to the root of the prefab being built ("" is that root; in a scene the
    // first name is that of a root object). Throws FieldError when it names nothing that exists.
    virtual Object* ResolveReference(const nlohmann::json& entry) = 0;
    // An asset a cloned original held that has no path to load it by again.
    virtual std::shared_ptr<Asset> SharedAsset(std::size_t index) = 0;
};

// "expects <expected>, got <the JSON type>", thrown as a FieldError.
[[noreturn]] void ThrowFieldError(std::string_view expected, const nlohmann::json& got);
// The registered name of a component type, or its C++ name.
std::string ComponentTypeName(const std::type_info& type);

}  // namespace eng
