#include "app/network_services.h"

#include <vector>

#include "app/replay_library.h"
#include "platform/ads/local_ads_client.h"
#include "platform/backend/net/service_transport.h"
#include "platform/gameservices/local/local_settings.h"
#include "platform/localclient/services_frame_system.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "platform/gameservices/net/network_game_services_client.h"

namespace app {

std::string ServiceUrl(const std::string& flag, const std::filesystem::path& dataDir) {
    if (!flag.empty()) return flag;
    return gameservices::LocalSettings::Load(dataDir / "services").services;
}

bool IsUsableServiceUrl(const std::string& url) { return netbackend::IsUsableServiceUrl(url); }

std::shared_ptr<gameservices::NetworkGameServicesClient> InstallNetworkServices(
    engine::Scene& scene, const std::filesystem::path& dataDir, const std::string& url,
    std::shared_ptr<ReplayLibrary> replays) {
    // The newest run's replay: the library hands it to last-00's writer at the end of the run's frame.
    auto newest = [replays = std::move(replays)] { return replays->NewestRun(); };
    auto gameServices = std::make_shared<gameservices::NetworkGameServicesClient>(
        dataDir, netbackend::OpenServiceTransport(url), newest);
    auto ads = std::make_shared<ads::LocalAdsClient>(dataDir);
    mobileservices::MobileServicesRuntime::InstallClients(gameServices, ads);
    scene.AddSystem<localclient::ServicesFrameSystem>(
        std::vector<std::shared_ptr<localclient::FrameDriven>>{gameServices, ads});
    return gameServices;
}

}  // namespace app
