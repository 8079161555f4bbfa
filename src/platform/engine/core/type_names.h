// The names under which component types appear in scene files and messages.
#pragma once

#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

/// The registered scene-file name of a type, else its C++ name.
std::string TypeNameOf(std::type_index type);

template <typename T>
std::string TypeName() {
    return TypeNameOf(std::type_index(typeid(T)));
}

}  // namespace engine
