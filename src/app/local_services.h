// The service clients the program installs: the local game-services and ads clients, with
// their data under the player's data folder, hosted by the mobile-services runtime and driven
// at the start of every frame of the scene.
#pragma once

#include <filesystem>

namespace engine {
class Scene;
}

namespace app {

/// Installs the local clients in the runtime and drives them from `scene`'s frames.
void InstallLocalServices(engine::Scene& scene, const std::filesystem::path& dataDir);

}  // namespace app
