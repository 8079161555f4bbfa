#include "app/savegame/local_session.h"

#include <memory>

#include "app/local_services.h"
#include "platform/ads/unavailable_ads_client.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "platform/gameservices/unavailable_game_services_client.h"

namespace savegame {

using mobileservices::MobileServicesRuntime;

LocalSession::LocalSession(const std::filesystem::path& dataDir) { app::InstallLocalServices(scene_, dataDir); }

LocalSession::~LocalSession() {
    // The runtime outlives the scene that drives its clients: leave it clients that need no driving.
    MobileServicesRuntime::InstallClients(std::make_shared<gameservices::UnavailableGameServicesClient>(),
                                          std::make_shared<ads::UnavailableAdsClient>());
}

bool LocalSession::SignIn(std::string& error) {
    gameservices::GameServicesClient& client = MobileServicesRuntime::GameServices();
    MobileServicesRuntime::Initialize();
    if (RunUntil([&] { return client.IsInitialized(); })) return true;
    error = "the local player was not signed in (see the services settings in the data folder)";
    return false;
}

bool LocalSession::RunUntil(const std::function<bool()>& done) {
    for (int frame = 0; frame < kMaxFrames && !done(); ++frame) scene_.Frame(kFrameSeconds);
    return done();
}

}  // namespace savegame
