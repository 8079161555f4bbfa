// The ads client that the game ships with: house adverts only, no network of any kind. An
// interstitial loads by itself some seconds after the client starts and again after each one
// is closed, so IsInterstitialAdReady tells the truth. Showing it puts a full-screen overlay
// over the game ("Advertisement", the card, a countdown, then a close button), built hidden at
// the first frame of each scene and shown again for every advert; closing it
// (the button, or the back action once the button shows) raises interstitial-completed at the
// start of the next frame with the network and the placement. The global consent, granted or
// revoked, is stored in <dataDir>/services/ads.json, written in the background; Flush, and the
// destructor, wait until it is on the disk.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/ads/ads_client.h"
#include "platform/engine/ui/modal_overlay.h"
#include "platform/localclient/frame_driven.h"
#include "platform/localclient/json_data_file.h"
#include "platform/localclient/main_thread_queue.h"
#include "platform/localclient/subscribers.h"

namespace engine {
class Image;
class TextLabel;
}

namespace ads {

class LocalAdsClient final : public AdsClient, public localclient::FrameDriven {
public:
    static constexpr double kLoadSeconds = 5.0;
    static constexpr double kCountdownSeconds = 5.0;
    static constexpr const char* kNetwork = "house";
    static constexpr const char* kPlacement = "DefaultInterstitial";
    /// Root name of the advert in the scene; its close button is "Advert/Close".
    static constexpr const char* kScreen = "Advert";

    explicit LocalAdsClient(const std::filesystem::path& dataDir);

    bool IsInterstitialAdReady() const override { return state_ == State::Ready; }
    void ShowInterstitialAd() override;
    SubscriptionToken SubscribeInterstitialAdCompleted(InterstitialCompletedHandler handler) override;
    void UnsubscribeInterstitialAdCompleted(SubscriptionToken token) override;
    void GrantDataPrivacyConsent() override;
    void RevokeDataPrivacyConsent() override;
    void Flush() override { file_.Flush(); }

    void BeginFrame(engine::Scene& scene, double seconds) override;

    /// The stored consent: true granted, false revoked, none when never asked.
    std::optional<bool> consent() const { return consent_; }
    /// The shown advert's root, or null.
    engine::SceneObject* screen() const { return overlay_.root(); }

private:
    enum class State { Loading, Ready, Waiting, Showing };

    /// Builds the advert in `scene`, hidden, so that showing it later builds nothing.
    void Build(engine::Scene& scene);
    void Open(engine::Scene& scene);
    void Countdown(double seconds);
    void Close();
    void StoreConsent(bool granted);

    localclient::JsonDataFile file_;
    std::string text_;  // the file's document, reused from one write to the next
    std::optional<bool> consent_;
    localclient::MainThreadQueue queue_;
    localclient::Subscribers<InterstitialCompletedHandler> handlers_;
    State state_ = State::Loading;
    double loadLeft_ = kLoadSeconds;
    double countdownLeft_ = 0.0;
    int shownSeconds_ = 0;  // on the countdown label
    std::size_t nextAdvert_ = 0;
    engine::ModalOverlay overlay_;
    // The parts of the advert that change from one showing to the next.
    engine::Ref<engine::SceneObject> built_;
    engine::Ref<engine::TextLabel> countdown_;
    engine::Ref<engine::Image> card_;
    engine::Ref<engine::TextLabel> headline_;
    engine::Ref<engine::TextLabel> line_;
    engine::Ref<engine::SceneObject> closeButton_;
    bool closable_ = false;
};

}  // namespace ads
