#include "platform/ads/local_ads_client.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "platform/ads/house_adverts.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/storage/json_text.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text_label.h"
#include "platform/engine/ui/ui_builder.h"

namespace ads {
namespace {

using engine::Color;
using engine::Debug;
using engine::UiLayout;

const Color kBackdrop{0.05f, 0.05f, 0.08f, 0.94f};
const Color kText{1.0f, 1.0f, 1.0f, 1.0f};
const Color kDim{1.0f, 1.0f, 1.0f, 0.6f};

}  // namespace

LocalAdsClient::LocalAdsClient(const std::filesystem::path& dataDir) : file_(dataDir / "services" / "ads.json") {
    file_.MakeRoom(text_);
    const nlohmann::json document = file_.LoadObject();
    if (document.is_null() || !document.contains("consent")) return;
    const nlohmann::json& consent = document["consent"];
    if (consent == "granted" || consent == "revoked") {
        consent_ = consent == "granted";
    } else {
        nlohmann::json kept = document;
        kept.erase("consent");
        file_.SetAside("\"consent\" is neither \"granted\" nor \"revoked\"", kept);
    }
}

void LocalAdsClient::ShowInterstitialAd() {
    if (state_ != State::Ready) {
        Debug::Log("Local ads: no interstitial is ready to show");
        return;
    }
    state_ = State::Waiting;  // shown at the start of the next frame
}

SubscriptionToken LocalAdsClient::SubscribeInterstitialAdCompleted(InterstitialCompletedHandler handler) {
    return handlers_.Subscribe(std::move(handler));
}

void LocalAdsClient::UnsubscribeInterstitialAdCompleted(SubscriptionToken token) { handlers_.Unsubscribe(token); }

void LocalAdsClient::GrantDataPrivacyConsent() { StoreConsent(true); }

void LocalAdsClient::RevokeDataPrivacyConsent() { StoreConsent(false); }

void LocalAdsClient::StoreConsent(bool granted) {
    consent_ = granted;
    engine::JsonText json(text_);
    json.BeginObject();
    json.Key("consent");
    json.String(granted ? "granted" : "revoked");
    json.EndObject();
    json.Finish();
    file_.SaveInBackground(text_);
    Debug::Log("Local ads: consent {}", granted ? "granted" : "revoked");
}

void LocalAdsClient::BeginFrame(engine::Scene& scene, double seconds) {
    if (file_.Waiting()) file_.Poll(std::chrono::steady_clock::now());
    if (state_ != State::Showing && (!built_ || &built_->scene() != &scene)) Build(scene);
    queue_.RunFrame(scene.clock().frameCount(), seconds);
    switch (state_) {
        case State::Loading:
            loadLeft_ -= seconds;
            if (loadLeft_ <= 0.0) {
                state_ = State::Ready;
                Debug::Log("Local ads: interstitial loaded");
            }
            break;
        case State::Ready: break;
        case State::Waiting: Open(scene); break;
        case State::Showing:
            if (!overlay_.IsOpen()) {
                Close();  // its scene went away: the advert is over
            } else {
                Countdown(seconds);
            }
            break;
    }
}

void LocalAdsClient::Build(engine::Scene& scene) {
    if (engine::SceneObject* old = built_.get()) old->scene().Destroy(*old);
    // The labels are made with room for the longest texts, and emptying them keeps it.
    // The texts to come are readied by the renderer before the first advert shows.
    std::size_t headlineRoom = 0, lineRoom = 0;
    std::vector<std::string> headlines, lines;
    for (const HouseAdvert& advert : HouseAdverts()) {
        headlineRoom = std::max(headlineRoom, advert.headline.size());
        lineRoom = std::max(lineRoom, advert.line.size());
        headlines.emplace_back(advert.headline);
        lines.emplace_back(advert.line);
    }
    engine::SceneObject& root = overlay_.Open(scene, kScreen, kBackdrop, [] {});
    engine::AddText(root, "Label", {{0, 1}, {0, 1}, {0, 1}, {500, 90}, {40, -30}}, "Advertisement", 40.0f, kDim)
        .SetAlignment(engine::TextAlignment::Left);
    countdown_ = &engine::AddText(root, "Countdown", {{1, 1}, {1, 1}, {1, 1}, {400, 90}, {-40, -30}}, "", 40.0f, kDim);
    countdown_->SetAlignment(engine::TextAlignment::Right);
    countdown_->SetTextsToCome({fmt::format("Close in {}", static_cast<int>(std::ceil(kCountdownSeconds)))});
    card_ = &engine::AddPanel(root, "Card", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {900, 1100}, {0, 0}},
                              HouseAdverts().front().color, 60.0f);
    engine::SceneObject& card = *card_->sceneObject();
    headline_ = &engine::AddText(card, "Headline", {{0, 0.55f}, {1, 0.85f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                 std::string(headlineRoom, ' '), 150.0f, kText);
    line_ = &engine::AddText(card, "Line", {{0, 0.3f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                             std::string(lineRoom, ' '), 34.0f, kText);
    headline_->SetText("");
    line_->SetText("");
    headline_->SetTextsToCome(std::move(headlines));
    line_->SetTextsToCome(std::move(lines));
    closeButton_ = engine::AddButton(root, "Close", {{1, 1}, {1, 1}, {1, 1}, {260, 100}, {-40, -20}}, "Close",
                                     {1.0f, 1.0f, 1.0f, 0.9f}, {0.1f, 0.1f, 0.15f, 1.0f}, [this] { Close(); })
                       .sceneObject();
    closeButton_->SetActive(false);
    built_ = &root;
    overlay_.Hide();
}

void LocalAdsClient::Open(engine::Scene& scene) {
    const auto adverts = HouseAdverts();
    const HouseAdvert& advert = adverts[nextAdvert_ % adverts.size()];
    ++nextAdvert_;
    const auto onBack = [this] {
        if (closable_) Close();
    };
    if (!overlay_.Reopen(scene, onBack)) {
        Build(scene);
        overlay_.Reopen(scene, onBack);
    }
    if (engine::Image* card = card_.get()) card->SetColor(advert.color);
    if (engine::TextLabel* headline = headline_.get()) headline->SetText(advert.headline);
    if (engine::TextLabel* line = line_.get()) line->SetText(advert.line);
    if (engine::SceneObject* close = closeButton_.get()) close->SetActive(false);
    state_ = State::Showing;
    closable_ = false;
    countdownLeft_ = kCountdownSeconds;
    shownSeconds_ = 0;
    Countdown(0.0);
    Debug::Log("Local ads: showing the interstitial \"{}\"", advert.headline);
}

void LocalAdsClient::Countdown(double seconds) {
    if (closable_) return;
    countdownLeft_ -= seconds;
    if (countdownLeft_ > 0.0) {
        const int left = static_cast<int>(std::ceil(countdownLeft_));
        engine::TextLabel* label = countdown_.get();
        if (label && left != shownSeconds_) {
            char text[24];
            const auto end = fmt::format_to_n(text, sizeof text, "Close in {}", left).out;
            label->SetText(std::string_view(text, static_cast<std::size_t>(end - text)));
        }
        shownSeconds_ = left;
        return;
    }
    closable_ = true;
    if (engine::TextLabel* label = countdown_.get()) label->SetText("");
    if (engine::SceneObject* close = closeButton_.get()) close->SetActive(true);
}

void LocalAdsClient::Close() {
    overlay_.Hide();
    closable_ = false;
    state_ = State::Loading;
    loadLeft_ = kLoadSeconds;
    queue_.Post([this] { handlers_.Raise(kNetwork, kPlacement); });
}

}  // namespace ads
