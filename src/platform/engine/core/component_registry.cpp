#include "platform/engine/core/component_registry.h"

#include <cxxabi.h>

#include <cstdlib>

namespace engine {

ComponentRegistry& ComponentRegistry::Get() {
    static ComponentRegistry registry;
    return registry;
}

const FieldBinding* ComponentRegistry::Type::FindField(std::string_view field) const {
    for (const FieldBinding& binding : fields) {
        if (binding.name == field) return &binding;
    }
    return nullptr;
}

const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) const {
    const auto it = types_.find(name);
    return it == types_.end() ? nullptr : &it->second;
}

const std::string* ComponentRegistry::NameOf(std::type_index type) const {
    const auto it = names_.find(type);
    return it == names_.end() ? nullptr : &it->second;
}

std::string TypeNameOf(std::type_index type) {
    if (const std::string* name = ComponentRegistry::Get().NameOf(type)) return *name;
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string result = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return result;
}

}  // namespace engine
