// What the game asks of the ads client: whether an interstitial advert is ready and showing it
// (for the client's default network and placement), the event raised when a shown interstitial
// has been closed, and the player's data-privacy consent for all networks at once. The client
// loads interstitials by itself.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace ads {

/// Names one subscription to the interstitial-completed event; 0 names none.
using SubscriptionToken = std::uint64_t;

class AdsClient {
public:
    /// The advert network and the placement of the interstitial that was closed.
    using InterstitialCompletedHandler = std::function<void(std::string_view network, std::string_view placement)>;

    virtual ~AdsClient() = default;

    virtual bool IsInterstitialAdReady() const = 0;
    virtual void ShowInterstitialAd() = 0;
    virtual SubscriptionToken SubscribeInterstitialAdCompleted(InterstitialCompletedHandler handler) = 0;
    /// An unknown token is ignored.
    virtual void UnsubscribeInterstitialAdCompleted(SubscriptionToken token) = 0;

    virtual void GrantDataPrivacyConsent() = 0;
    virtual void RevokeDataPrivacyConsent() = 0;

    /// Waits until what the client keeps on the device has been written (the program calls it
    /// as it quits). A client that keeps nothing there keeps this default, which has nothing
    /// to wait for.
    virtual void Flush() {}
};

}  // namespace ads
