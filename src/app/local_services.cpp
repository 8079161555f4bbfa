#include "app/local_services.h"

#include <memory>

#include "platform/ads/local_ads_client.h"
#include "platform/gameservices/local/local_game_services_client.h"
#include "platform/localclient/services_frame_system.h"
#include "platform/mobileservices/mobile_services_runtime.h"

namespace app {

void InstallLocalServices(engine::Scene& scene, const std::filesystem::path& dataDir) {
    auto gameServices = std::make_shared<gameservices::LocalGameServicesClient>(dataDir);
    auto ads = std::make_shared<ads::LocalAdsClient>(dataDir);
    mobileservices::MobileServicesRuntime::InstallClients(gameServices, ads);
    scene.AddSystem<localclient::ServicesFrameSystem>(std::vector<std::shared_ptr<localclient::FrameDriven>>{gameServices, ads});
}

}  // namespace app
