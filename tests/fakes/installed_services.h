// Installs a fresh pair of recording clients in the mobile-services runtime for one test, and
// puts the unavailable clients back afterwards.
#pragma once

#include <memory>

#include "fakes/recording_ads_client.h"
#include "fakes/recording_game_services.h"
#include "platform/ads/unavailable_ads_client.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "platform/gameservices/unavailable_game_services_client.h"

namespace fakes {

class InstalledServices {
public:
    InstalledServices() {
        mobileservices::MobileServicesRuntime::InstallClients(gameServices_, ads_);
    }
    ~InstalledServices() {
        mobileservices::MobileServicesRuntime::InstallClients(
            std::make_shared<gameservices::UnavailableGameServicesClient>(),
            std::make_shared<ads::UnavailableAdsClient>());
    }
    InstalledServices(const InstalledServices&) = delete;
    InstalledServices& operator=(const InstalledServices&) = delete;

    RecordingGameServices& gameServices() { return *gameServices_; }
    RecordingAdsClient& ads() { return *ads_; }

private:
    std::shared_ptr<RecordingGameServices> gameServices_ = std::make_shared<RecordingGameServices>();
    std::shared_ptr<RecordingAdsClient> ads_ = std::make_shared<RecordingAdsClient>();
};

}  // namespace fakes
