#include "services/ads_manager.h"

#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/debug_log.h"
#include "platform/mobileservices/mobile_services_runtime.h"

using mobileservices::MobileServicesRuntime;

ENGINE_REGISTER_COMPONENT(AdsManager, "AdsManager")

void AdsManager::ShowInterstitialAd(Showing showing) {
    engine::Debug::Log("Showing an ineterstital Ad.");
    ads::AdsClient& client = MobileServicesRuntime::Ads();
    if (client.IsInterstitialAdReady()) {
        engine::Debug::Log("Ad is Ready.");
        if (showing == Showing::Now) {
            client.ShowInterstitialAd();
        } else {
            held_ = true;
        }
    } else {
        engine::Debug::Log("Ad is NOT Ready.");
    }
}

bool AdsManager::ShowHeldInterstitialAd() {
    if (!held_) return false;
    held_ = false;
    MobileServicesRuntime::Ads().ShowInterstitialAd();
    return true;
}

void AdsManager::OnEnable() {
    // The handler checks that this component still lives: a scene torn down as a whole
    // destroys its components without disabling them first.
    completedSubscription_ = MobileServicesRuntime::Ads().SubscribeInterstitialAdCompleted(
        [self = engine::Ref<AdsManager>(this)](std::string_view network, std::string_view location) {
            if (AdsManager* manager = self.get()) manager->InterstitialAdCompletedHandler(network, location);
        });
}

void AdsManager::Start() { Instance = this; }

void AdsManager::OnDisable() {
    MobileServicesRuntime::Ads().UnsubscribeInterstitialAdCompleted(completedSubscription_);
    completedSubscription_ = 0;
}

void AdsManager::InterstitialAdCompletedHandler(std::string_view, std::string_view) {
    engine::Debug::Log("Interstitial ad has been closed.");
}

void AdsManager::GrantConsent() { MobileServicesRuntime::Ads().GrantDataPrivacyConsent(); }

void AdsManager::RevokeConsent() { MobileServicesRuntime::Ads().RevokeDataPrivacyConsent(); }
