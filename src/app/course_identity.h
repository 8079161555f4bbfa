// Which course a replay belongs to: its scene file's name as the header keeps it (relative to
// the assets folder when the file lies in it, so that an installed game and the build tree
// agree) and the SHA-256 of the file's bytes.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace app {

struct CourseIdentity {
    std::string name;
    std::array<std::uint8_t, 32> digest{};
    std::string problem;  // why the file could not be read; empty on success
};

CourseIdentity IdentifyCourse(const std::filesystem::path& sceneFile);
/// The scene file of a course name.
std::filesystem::path CourseFile(const std::string& name);

}  // namespace app
