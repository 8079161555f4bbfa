// The ads client of a build that reaches no advert network: no interstitial is ever ready, so
// none is shown and the completed event is never raised.
#pragma once

#include "platform/ads/ads_client.h"

namespace ads {

class UnavailableAdsClient final : public AdsClient {
public:
    bool IsInterstitialAdReady() const override { return false; }
    void ShowInterstitialAd() override {}
    SubscriptionToken SubscribeInterstitialAdCompleted(InterstitialCompletedHandler) override { return ++lastToken_; }
    void UnsubscribeInterstitialAdCompleted(SubscriptionToken) override {}
    void GrantDataPrivacyConsent() override {}
    void RevokeDataPrivacyConsent() override {}

private:
    SubscriptionToken lastToken_ = 0;
};

}  // namespace ads
