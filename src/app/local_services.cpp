#include "app/local_services.h"

#include <memory>

#include "platform/ads/local_ads_client.h"
#include "platform/gameservices/local/local_game_services_client.h"
#include "platform/gameservices/local/services_frame_system.h"
#include "platform/gameservices/mobile_services_runtime.h"

namespace app {

void InstallLocalServices(engine::Scene& scene, const std::filesystem::path& dataDir) {
    auto gameServices = std::make_shared<gameservices::LocalGameServicesClient>(dataDir);
    auto ads = std::make_shared<ads::LocalAdsClient>(dataDir);
    gameservices::MobileServicesRuntime::InstallClients(gameServices, ads);
    scene.AddSystem<gameservices::ServicesFrameSystem>(std::vector<std::shared_ptr<gameservices::FrameDriven>>{gameServices, ads});
}

}  // namespace app
