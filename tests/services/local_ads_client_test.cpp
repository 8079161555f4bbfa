// The local ads client: automatic loading, the advert overlay with its countdown and close
// button, the completed event in a later frame, and the stored consent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/input/back_button.h"
#include "platform/engine/input/input.h"
#include "platform/engine/ui/text_label.h"
#include "services/local_services_fixture.h"

namespace {

using ads::LocalAdsClient;
using services_test::ReadText;

class LocalAdsTest : public services_test::LocalServicesTest {
protected:
    std::string Text(const std::string& path) {
        engine::SceneObject* object = scene_->Find(path);
        return object ? object->GetComponent<engine::TextLabel>()->text() : "(none)";
    }
    const std::string advert_ = LocalAdsClient::kScreen;
};

TEST_F(LocalAdsTest, AnInterstitialLoadsByItselfShowsWithACountdownAndReportsItsClosing) {
    std::vector<std::string> closed;
    ads_->SubscribeInterstitialAdCompleted(
        [&](std::string_view network, std::string_view placement) { closed.push_back(std::string(network) + "/" + std::string(placement)); });
    Seconds(LocalAdsClient::kLoadSeconds - 0.5);
    EXPECT_FALSE(ads_->IsInterstitialAdReady());
    ads_->ShowInterstitialAd();
    Frames(2);
    EXPECT_EQ(ads_->screen(), nullptr) << "nothing to show before it has loaded";
    Seconds(0.6);
    ASSERT_TRUE(ads_->IsInterstitialAdReady());

    ads_->ShowInterstitialAd();
    EXPECT_FALSE(ads_->IsInterstitialAdReady());
    Frames(1);
    ASSERT_EQ(ads_->screen(), scene_->Find(advert_));
    EXPECT_EQ(scene_->roots().back(), &ads_->screen()->transform()) << "over everything else";
    EXPECT_EQ(Text(advert_ + "/Label"), "Advertisement");
    EXPECT_EQ(Text(advert_ + "/Countdown"), "Close in 5");
    EXPECT_EQ(Text(advert_ + "/Card/Headline"), "Calm");
    EXPECT_EQ(Text(advert_ + "/Card/Line"), "Try the Calm course: a slower wave, time to aim.");
    EXPECT_FALSE(scene_->Find(advert_ + "/Close")->activeSelf());
    input_->PointerDown(0, {540, 900});
    Frames(1);
    EXPECT_EQ(engine::Input::TouchCount(), 0) << "the game beneath takes no touches";
    input_->PointerUp(0, {540, 900});
    EXPECT_TRUE(engine::BackButton::Press());
    Seconds(2);
    EXPECT_EQ(Text(advert_ + "/Countdown"), "Close in 3") << "the back action does not skip the countdown";

    Seconds(LocalAdsClient::kCountdownSeconds - 2);
    ASSERT_TRUE(scene_->Find(advert_ + "/Close")->activeSelf());
    EXPECT_TRUE(closed.empty());
    Tap(advert_ + "/Close");
    EXPECT_TRUE(closed.empty()) << "raised in a later frame, not inside the click";
    Frames(1);
    EXPECT_EQ(closed, std::vector<std::string>{"house/DefaultInterstitial"});
    EXPECT_EQ(ads_->screen(), nullptr);
    EXPECT_FALSE(scene_->Find(advert_)->activeSelf());
    EXPECT_FALSE(ads_->IsInterstitialAdReady());
    input_->PointerDown(0, {540, 900});
    Frames(1);
    EXPECT_EQ(engine::Input::TouchCount(), 1) << "the game reads touches again";
    input_->PointerUp(0, {540, 900});
    Frames(1);

    // The next one loads by itself after the close, shows the next advert on the same screen
    // with its countdown from the start, and the back action closes it once it may.
    Seconds(LocalAdsClient::kLoadSeconds + 0.1);
    ASSERT_TRUE(ads_->IsInterstitialAdReady());
    ads_->ShowInterstitialAd();
    Frames(1);
    EXPECT_EQ(ads_->screen(), scene_->Find(advert_));
    EXPECT_EQ(Text(advert_ + "/Card/Headline"), "Rush");
    EXPECT_EQ(Text(advert_ + "/Countdown"), "Close in 5");
    EXPECT_FALSE(scene_->Find(advert_ + "/Close")->activeSelf());
    EXPECT_TRUE(engine::BackButton::Press());
    Frames(1);
    EXPECT_NE(ads_->screen(), nullptr) << "the back action does not skip the countdown";
    Seconds(LocalAdsClient::kCountdownSeconds);
    EXPECT_TRUE(engine::BackButton::Press());
    Frames(2);
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_EQ(ads_->screen(), nullptr);
    EXPECT_FALSE(engine::BackButton::Press()) << "the back action is given back";
}

TEST_F(LocalAdsTest, AnInterstitialShownWhenItsSceneEndsCountsAsClosed) {
    int closed = 0;
    ads_->SubscribeInterstitialAdCompleted([&](std::string_view, std::string_view) { ++closed; });
    Seconds(LocalAdsClient::kLoadSeconds + 0.1);
    ads_->ShowInterstitialAd();
    Frames(1);
    ASSERT_NE(ads_->screen(), nullptr);
    scene_ = std::make_unique<engine::Scene>();
    scene_->AddSystem<localclient::ServicesFrameSystem>(std::vector<std::shared_ptr<localclient::FrameDriven>>{ads_});
    Frames(2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(engine::BackButton::Press());
}

TEST_F(LocalAdsTest, ConsentIsStoredAcrossLaunches) {
    EXPECT_EQ(ads_->consent(), std::nullopt);
    ads_->GrantDataPrivacyConsent();
    Restart();
    EXPECT_EQ(ads_->consent(), std::optional(true));
    ads_->RevokeDataPrivacyConsent();
    Restart();
    EXPECT_EQ(ads_->consent(), std::optional(false));
    EXPECT_EQ(nlohmann::json::parse(ReadText(folder_.services() / "ads.json"))["consent"], "revoked");

    services_test::WriteText(folder_.services() / "ads.json", R"({"consent": "maybe"})");
    Restart();
    EXPECT_EQ(ads_->consent(), std::nullopt);
    EXPECT_TRUE(services_test::fs::exists(folder_.services() / "ads.json.damaged"));
}

}  // namespace
