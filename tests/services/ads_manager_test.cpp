#include "services/ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes/installed_services.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"

namespace {

using engine::Debug;
using Lines = std::vector<std::string>;
constexpr double kFrame = 1.0 / 60.0;

class AdsManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::StartCapture();
        object_ = &scene_.CreateObject("Ads");
        manager_ = &object_->AddComponent<AdsManager>();
        scene_.Frame(kFrame);
    }
    void TearDown() override { Debug::StopCapture(); }

    fakes::InstalledServices services_;
    engine::Scene scene_;
    engine::SceneObject* object_ = nullptr;
    AdsManager* manager_ = nullptr;
};

TEST_F(AdsManagerTest, RegistersOnItsFirstFrame) { EXPECT_EQ(AdsManager::Instance.get(), manager_); }

TEST_F(AdsManagerTest, ShowsAnInterstitialOnlyWhenOneIsReady) {
    manager_->ShowInterstitialAd();
    EXPECT_EQ(Debug::Captured(), (Lines{"Showing an ineterstital Ad.", "Ad is NOT Ready."}));
    EXPECT_TRUE(services_.ads().calls.empty());

    Debug::StartCapture();
    services_.ads().ready = true;
    manager_->ShowInterstitialAd();
    EXPECT_EQ(Debug::Captured(), (Lines{"Showing an ineterstital Ad.", "Ad is Ready."}));
    EXPECT_EQ(services_.ads().calls, (Lines{"ShowInterstitialAd"}));
}

TEST_F(AdsManagerTest, HearsAClosedAdvertOnlyWhileEnabled) {
    services_.ads().CloseInterstitial();
    EXPECT_EQ(Debug::Captured(), (Lines{"Interstitial ad has been closed."}));

    Debug::StartCapture();
    manager_->SetEnabled(false);
    services_.ads().CloseInterstitial();
    EXPECT_TRUE(Debug::Captured().empty());

    manager_->SetEnabled(true);
    manager_->SetEnabled(false);
    manager_->SetEnabled(true);
    services_.ads().CloseInterstitial();
    EXPECT_EQ(Debug::Captured(), (Lines{"Interstitial ad has been closed."}));
    EXPECT_EQ(services_.ads().handlers.size(), 1u);
}

TEST_F(AdsManagerTest, InstanceOutlivesDisablingButNotDestruction) {
    object_->SetActive(false);
    EXPECT_EQ(AdsManager::Instance.get(), manager_);
    scene_.Destroy(*object_);
    scene_.Frame(kFrame);
    EXPECT_FALSE(AdsManager::Instance);
}

TEST(AdsManagerScene, AClosingAfterTheSceneIsGoneIsIgnored) {
    fakes::InstalledServices services;
    Debug::StartCapture();
    {
        engine::Scene scene;
        scene.CreateObject("Ads").AddComponent<AdsManager>();
        scene.Frame(kFrame);
    }  // torn down whole: no disable hook, the subscription stays with the client
    services.ads().CloseInterstitial();
    EXPECT_FALSE(Debug::Contains("Interstitial ad has been closed."));
    Debug::StopCapture();
}

}  // namespace
