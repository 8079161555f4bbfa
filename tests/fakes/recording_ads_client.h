// An ads client for tests: the test says whether an interstitial is ready and when a shown one
// is closed; every call is recorded in order.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/ads/ads_client.h"

namespace fakes {

class RecordingAdsClient : public ads::AdsClient {
public:
    bool IsInterstitialAdReady() const override { return ready; }
    void ShowInterstitialAd() override { calls.push_back("ShowInterstitialAd"); }
    ads::SubscriptionToken SubscribeInterstitialAdCompleted(InterstitialCompletedHandler handler) override {
        handlers[++lastToken] = std::move(handler);
        return lastToken;
    }
    void UnsubscribeInterstitialAdCompleted(ads::SubscriptionToken token) override { handlers.erase(token); }
    void GrantDataPrivacyConsent() override { calls.push_back("GrantDataPrivacyConsent"); }
    void RevokeDataPrivacyConsent() override { calls.push_back("RevokeDataPrivacyConsent"); }

    /// The player closes the interstitial that was shown.
    void CloseInterstitial(std::string_view network = "local", std::string_view placement = "default") {
        const auto current = handlers;
        for (const auto& [token, handler] : current) handler(network, placement);
    }

    bool ready = false;
    std::vector<std::string> calls;
    std::map<ads::SubscriptionToken, InterstitialCompletedHandler> handlers;
    ads::SubscriptionToken lastToken = 0;
};

}  // namespace fakes
