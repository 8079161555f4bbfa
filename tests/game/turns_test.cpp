// Toasts and adverts wait their turn in Classic, played in the test's process through touches:
// an achievement's toast during a run stays clear of the score, the high score and the pause
// button; the advert due at a game over is logged there as before but shows only once the
// result has been on the screen a while, or at once when Play is pressed before that (the run
// then waits for the next press).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/unavailable_ads_client.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/time.h"
#include "platform/gameservices/local/local_game_services_client.h"
#include "platform/localclient/services_frame_system.h"
#include "platform/mobileservices/mobile_services_runtime.h"
#include "services/achievements.h"
#include "support/record_digest.h"
#include "support/run_program.h"
#include "support/shipped_course.h"

namespace {

using engine::Debug;
using Lines = std::vector<std::string>;

class TurnsTest : public support::RunSceneTest {
protected:
    /// The popup's return after the catch, as the game-over lines are logged.
    Lines CaughtAndBack(support::ShippedCourse& course) {
        const std::size_t mark = Debug::Captured().size();
        EXPECT_TRUE(course.Until([&] { return course.manager->gamePaused; }, 30.0));
        const Lines logged(Debug::Captured().begin() + static_cast<std::ptrdiff_t>(mark), Debug::Captured().end());
        EXPECT_TRUE(course.Until([&] { return PopupY(course) < 121.0f; }, 2.0));
        return logged;
    }
    static float PopupY(support::ShippedCourse& course) {
        return course.Get<engine::RectTransform>("Canvas/PopUp").anchoredPosition().y;
    }
};

/// A canvas element's rectangle in pixels of the test's game view.
engine::Rect OnScreen(engine::SceneObject& object) {
    const auto& rect = *object.GetComponent<engine::RectTransform>();
    const float ppu = rect.canvas()->PixelsPerUnit(support::ShippedCourse::kViewWidth);
    const engine::Rect canvas = rect.CanvasRect();
    return {canvas.min * ppu, canvas.max * ppu};
}
bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST_F(TurnsTest, TheAdvertDueAtAGameOverShowsOnceTheResultHasBeenSeen) {
    support::StoreRecord(0, 5, 0);  // the next game over is the sixth
    support::ShippedCourse course;
    course.services.ads().ready = true;
    ASSERT_TRUE(course.PlayWhenShown());
    const Lines logged = CaughtAndBack(course);
    ASSERT_GE(logged.size(), 4u);
    EXPECT_EQ(Lines(logged.begin(), logged.begin() + 4),
              (Lines{"Game Count: 6", "PLaying game over audio.", "Showing an ineterstital Ad.", "Ad is Ready."}));
    course.Seconds(1.2);  // the result, at rest, with no advert over it
    EXPECT_TRUE(course.services.ads().calls.empty());
    course.Seconds(0.8);
    EXPECT_EQ(course.services.ads().calls, Lines{"ShowInterstitialAd"});
}

TEST_F(TurnsTest, PlayPressedBeforeTheAdvertShowsItAndTheNextPressPlays) {
    support::StoreRecord(0, 5, 0);
    support::ShippedCourse course;
    course.services.ads().ready = true;
    ASSERT_TRUE(course.PlayWhenShown());
    CaughtAndBack(course);
    course.Tap("Canvas/PopUp/Play");
    EXPECT_EQ(course.services.ads().calls, Lines{"ShowInterstitialAd"});
    course.Seconds(3.0);
    EXPECT_TRUE(course.manager->gamePaused);
    EXPECT_EQ(PopupY(course), 120.0f);
    course.services.ads().CloseInterstitial();
    course.Tap("Canvas/PopUp/Play");
    EXPECT_TRUE(course.Until([&] { return !course.manager->gamePaused; }, 2.0));
    EXPECT_EQ(course.services.ads().calls.size(), 1u);
}

TEST_F(TurnsTest, AnAchievementsToastDuringARunKeepsClearOfTheScoreAndThePauseButton) {
    const support::TempFolder data("turns-toast");
    support::ShippedCourse course;
    auto games = std::make_shared<gameservices::LocalGameServicesClient>(data.path());
    mobileservices::MobileServicesRuntime::InstallClients(games, std::make_shared<ads::UnavailableAdsClient>());
    course.scene.AddSystem<localclient::ServicesFrameSystem>(std::vector<std::shared_ptr<localclient::FrameDriven>>{games});
    games->Initialize();
    ASSERT_TRUE(course.PlayWhenShown());
    ASSERT_TRUE(games->IsInitialized());
    Achievements::Instance().UnlockAchievement("A Goo-d Start!");
    course.Frames(2);
    engine::SceneObject* toast = course.scene.Find("Toast/Panel");
    ASSERT_TRUE(toast && toast->activeInHierarchy());
    EXPECT_FALSE(course.manager->gamePaused);
    for (const char* hud : {"Canvas/Score", "Canvas/Score Backdrop", "Canvas/HighScore", "Canvas/HighScore Backdrop", "Canvas/Pause"}) {
        EXPECT_FALSE(Overlap(OnScreen(*toast), OnScreen(course.Object(hud)))) << hud;
    }
}

}  // namespace
