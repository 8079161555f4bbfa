// The mobile-services runtime: hosts the game-services client and the ads client for the whole
// process. Until other clients are installed it hosts the unavailable ones, which never sign
// in and never have an advert ready.
#pragma once

#include <memory>

#include "platform/ads/ads_client.h"
#include "platform/gameservices/game_services_client.h"

namespace mobileservices {

class MobileServicesRuntime {
public:
    static bool IsInitialized();
    /// Initialises the hosted game-services client (whose own policy decides whether that
    /// signs a player in) and marks the runtime initialised.
    static void Initialize();

    static gameservices::GameServicesClient& GameServices();
    static ads::AdsClient& Ads();

    /// Hosts these clients from now on (a null one keeps the current one); the runtime is
    /// not initialised again until Initialize.
    static void InstallClients(std::shared_ptr<gameservices::GameServicesClient> gameServices,
                               std::shared_ptr<ads::AdsClient> ads);

    /// Flushes both hosted clients: what they write in the background is on the disk after it.
    static void Flush();
};

}  // namespace mobileservices
