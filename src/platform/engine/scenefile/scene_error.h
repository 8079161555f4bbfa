// The error a scene file load stops with: one message naming the file, the place in it (a JSON
// pointer) and what was expected there.
#pragma once

#include <stdexcept>
#include <string>

#include "platform/engine/core/text_excerpt.h"

namespace engine {

class SceneError : public std::runtime_error {
public:
    /// The file's name, the pointer and the text are cut short when outside input made them long.
    SceneError(const std::string& file, const std::string& pointer, const std::string& what)
        : std::runtime_error(Excerpt(file, kMaxQuotedChars) + ": " + (pointer.empty() ? "/" : Excerpt(pointer, 200)) + ": " +
                             Excerpt(what, 400)) {}
};

}  // namespace engine
