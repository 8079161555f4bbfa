// The error a scene file load stops with: one message naming the file, the place in it (a JSON
// pointer) and what was expected there.
#pragma once

#include <stdexcept>
#include <string>

namespace engine {

class SceneError : public std::runtime_error {
public:
    SceneError(const std::string& file, const std::string& pointer, const std::string& what)
        : std::runtime_error(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what) {}
};

}  // namespace engine
