#include "platform/mobileservices/mobile_services_runtime.h"

#include "platform/ads/unavailable_ads_client.h"
#include "platform/gameservices/unavailable_game_services_client.h"

namespace mobileservices {
namespace {
struct Hosted {
    std::shared_ptr<gameservices::GameServicesClient> gameServices = std::make_shared<gameservices::UnavailableGameServicesClient>();
    std::shared_ptr<ads::AdsClient> ads = std::make_shared<ads::UnavailableAdsClient>();
    bool initialized = false;
};

Hosted& Runtime() {
    static Hosted hosted;
    return hosted;
}
}  // namespace

bool MobileServicesRuntime::IsInitialized() { return Runtime().initialized; }

void MobileServicesRuntime::Initialize() {
    Runtime().initialized = true;
    Runtime().gameServices->Initialize();
}

gameservices::GameServicesClient& MobileServicesRuntime::GameServices() { return *Runtime().gameServices; }

ads::AdsClient& MobileServicesRuntime::Ads() { return *Runtime().ads; }

void MobileServicesRuntime::InstallClients(std::shared_ptr<gameservices::GameServicesClient> gameServices,
                                           std::shared_ptr<ads::AdsClient> ads) {
    Hosted& hosted = Runtime();
    if (gameServices) hosted.gameServices = std::move(gameServices);
    if (ads) hosted.ads = std::move(ads);
    hosted.initialized = false;
}

void MobileServicesRuntime::Flush() {
    Runtime().gameServices->Flush();
    Runtime().ads->Flush();
}

}  // namespace mobileservices
