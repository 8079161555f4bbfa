// The result line of the popup in Classic, played in the test's process through touches: the
// start of a launch shows the game's name as before; a run that beats the best comes back with
// its score, the best and the "New best!" badge with its burst; a run that does not, without.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/ui/text_label.h"
#include "render/screenshot.h"
#include "support/shipped_course.h"

namespace {

using engine::SceneObject;

class GameOverResultTest : public support::RunSceneTest {
protected:
    bool Shows(const std::string& path) { return course.Object(path).activeInHierarchy(); }
    std::string ResultLine() { return course.Get<engine::TextLabel>("Canvas/PopUp/Result/Line").text(); }
    /// Until the popup has come back after the run and rests.
    bool CaughtAndBack() {
        return course.Until([&] { return course.manager->gamePaused; }, 30.0) &&
               course.Until([&] { return course.Get<engine::RectTransform>("Canvas/PopUp").anchoredPosition().y < 121.0f; }, 4.0);
    }
    /// Pixels of the badge's gold among the popup's top right corner of a screenshot.
    int GoldPixels() {
        const render_test::Picture shot = render_test::Screenshot(course.scene);
        int gold = 0;
        for (int y = 150; y < 300; ++y) {
            for (int x = 300; x < 500; ++x) gold += render_test::ColorNear(shot.At(x, y), {1.0f, 0.827f, 0.165f, 1.0f}, 0.04f) ? 1 : 0;
        }
        return gold;
    }

    support::ShippedCourse course;
};

TEST_F(GameOverResultTest, ARunThatBeatsTheBestShowsItsScoreTheBestAndTheBadgeOneThatDoesNotShowsNoBadge) {
    course.Seconds(1.5);
    EXPECT_TRUE(Shows("Canvas/PopUp/Title"));
    EXPECT_FALSE(Shows("Canvas/PopUp/Result"));

    ASSERT_TRUE(course.PlayWhenShown());
    course.PullDown(380);  // onto the first platform: 1, the best of a fresh player
    ASSERT_TRUE(CaughtAndBack());
    EXPECT_EQ(ResultLine(), "Score 1   Best 1");
    EXPECT_FALSE(Shows("Canvas/PopUp/Title"));
    EXPECT_TRUE(Shows("Canvas/PopUp/Result/Badge"));
    EXPECT_GT(GoldPixels(), 2000);
    EXPECT_TRUE(course.Until([&] { return Shows("Canvas/PopUp/Result/Badge/Burst"); }, 1.0));
    EXPECT_TRUE(course.Until([&] { return !Shows("Canvas/PopUp/Result/Badge/Burst"); }, 1.5));

    // One tap retries; the idle blob scores nothing, which beats nothing.
    ASSERT_TRUE(course.PlayWhenShown());
    ASSERT_TRUE(CaughtAndBack());
    EXPECT_EQ(ResultLine(), "Score 0   Best 1");
    EXPECT_FALSE(Shows("Canvas/PopUp/Result/Badge"));
    EXPECT_LT(GoldPixels(), 50);
}

}  // namespace
