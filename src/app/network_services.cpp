#include "app/network_services.h"

#include <fstream>
#include <iterator>
#include <vector>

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
    engine::Scene& scene, const std::filesystem::path& dataDir, const std::string& url) {
    // The newest run's replay: the library keeps it as last-00 at the end of the run's frame.
    const std::filesystem::path newest = dataDir / "replays" / "last-00.sploofreplay";
    auto replays = [newest] {
        std::ifstream in(newest, std::ios::binary);
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    auto gameServices = std::make_shared<gameservices::NetworkGameServicesClient>(
        dataDir, netbackend::OpenServiceTransport(url), replays);
    auto ads = std::make_shared<ads::LocalAdsClient>(dataDir);
    mobileservices::MobileServicesRuntime::InstallClients(gameServices, ads);
    scene.AddSystem<localclient::ServicesFrameSystem>(
        std::vector<std::shared_ptr<localclient::FrameDriven>>{gameServices, ads});
    return gameServices;
}

}  // namespace app
