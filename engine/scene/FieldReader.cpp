/*
 * Builds the readable parts of field errors: the value that was refused and the name of a
 * component type.
 */
#include "engine/scene/FieldReader.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/core/Registry.h"

namespace eng {

void ThrowFieldError(std::string_view expected, const nlohmann::json& got) {
    // The value itself says most, unless it is long.
    std::string shown = got.dump();
    if (shown.size() > 40) shown = got.type_name();
    throw FieldError(Str("expects ", expected, ", got ", shown));
}

std::string ComponentTypeName(const std::type_info& type) {
    if (const ComponentRegistry::Type* registered = ComponentRegistry::Find(std::type_index(type))) {
        return registered->name;
    }
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the mangled name if demangling fails.
    std::string name = status == 0 && demangled ? demangled : type.name();
    // The demangler allocates with malloc; free also accepts the null of a failure.
    std::free(demangled);
    return name;
}

}  // namespace eng
