// The online game-services client the program installs instead of the local one when it is
// given a service: --services URL, or the "services" entry of <dataDir>/services/settings.json.
// Adverts stay the local client's. The client's reports take the replay of their run from the
// data folder's replays/, through the library that keeps them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace engine {
class Scene;
}
namespace gameservices {
class NetworkGameServicesClient;
}

namespace app {

class ReplayLibrary;

/// The service to use: `flag` when given, else the settings' entry; empty for none.
std::string ServiceUrl(const std::string& flag, const std::filesystem::path& dataDir);

/// True when this build can reach `url` (http:// or https:// with a host).
bool IsUsableServiceUrl(const std::string& url);

/// Installs the network client for `url` and the local ads client in the runtime, and drives
/// them from `scene`'s frames; returns the client. Its reports' replays come from `replays`.
std::shared_ptr<gameservices::NetworkGameServicesClient> InstallNetworkServices(
    engine::Scene& scene, const std::filesystem::path& dataDir, const std::string& url,
    std::shared_ptr<ReplayLibrary> replays);

}  // namespace app
