// The scene's door to interstitial adverts: shows one when the ads client has one ready (at
// once, or held back until the caller asks for it), logs when a shown one is closed, and grants
// or revokes the player's advertising consent.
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

    enum class Showing { Now, WhenAsked };

    /// Shows an interstitial when one is ready; otherwise only logs that none was. With
    /// Showing::WhenAsked a ready one is held back (logged as ready) until ShowHeldInterstitialAd.
    void ShowInterstitialAd(Showing showing = Showing::Now);
    /// Shows the interstitial held back, if there is one; whether there was.
    bool ShowHeldInterstitialAd();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void InterstitialAdCompletedHandler(std::string_view network, std::string_view location);
    void GrantConsent();
    void RevokeConsent();

    ads::SubscriptionToken completedSubscription_ = 0;
    bool held_ = false;
};
