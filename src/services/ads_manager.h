// The scene's door to interstitial adverts: shows one when the ads client has one ready, logs
// when a shown one is closed, and grants or revokes the player's advertising consent.
#pragma once

#include <string_view>

#include "platform/ads/ads_client.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

class AdsManager : public engine::Component {
public:
    /// The AdsManager that most recently had its first frame; never cleared, and reads as empty
    /// once that component has been destroyed.
    static inline engine::Ref<AdsManager> Instance;

    /// Shows an interstitial when one is ready; otherwise only logs that none was.
    void ShowInterstitialAd();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void InterstitialAdCompletedHandler(std::string_view network, std::string_view location);
    void GrantConsent();
    void RevokeConsent();

    ads::SubscriptionToken completedSubscription_ = 0;
};
