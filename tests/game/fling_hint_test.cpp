// The first-run hint in Classic: on a device that never flung well it shows beside the blob
// while the blob stands and no finger is down; a short pull (a tiny hop) leaves it; the first
// pull long enough for a hop ends it and stores that in the preferences, so that it shows no
// more, in this scene, after a scene load, or after a launch of the program on the same data.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "course/fling_hint.h"
#include "platform/engine/storage/player_prefs.h"
#include "support/read_text.h"
#include "support/run_program.h"
#include "support/shipped_course.h"

namespace {

class FlingHintTest : public support::RunSceneTest {
protected:
    static bool HintShows(support::ShippedCourse& course) { return course.Object("Fling Hint/Demo").activeInHierarchy(); }
    static float ToView(float pixels) { return pixels * support::ShippedCourse::kViewWidth / 540.0f; }
};

TEST_F(FlingHintTest, ShowsUntilTheFirstGoodFlingAndNeverAgain) {
    {
        support::ShippedCourse course;
        course.Seconds(1.0);
        EXPECT_TRUE(HintShows(course));
        ASSERT_TRUE(course.PlayWhenShown());
        course.Seconds(0.5);
        EXPECT_TRUE(HintShows(course));
        course.input().PointerDown(0, {540, 1100});
        course.Frames(1);
        EXPECT_FALSE(HintShows(course));  // out of the way of the finger
        course.input().PointerUp(0, {540, 1100});
        course.Frames(1);

        course.PullDown(ToView(83));  // the first-timer's tiny hop
        course.Seconds(1.5);
        EXPECT_TRUE(HintShows(course));
        EXPECT_FALSE(engine::PlayerPrefs::HasKey("Sploof.flingLearned"));

        course.PullDown(ToView(190));
        course.Frames(1);
        EXPECT_EQ(engine::PlayerPrefs::GetInt("Sploof.flingLearned"), 1);
        course.Seconds(3.0);  // landed, standing, no finger down
        EXPECT_FALSE(HintShows(course));
    }
    support::ShippedCourse again;  // the preferences outlive the scene, as they do a course
    again.Seconds(1.0);
    EXPECT_FALSE(HintShows(again));
}

TEST(FlingHintProgramTest, AGoodFlingInOneLaunchLeavesTheNextLaunchWithoutTheHint) {
    const support::TempFolder folder("fling-hint");
    const auto shot = [&](const std::string& name, const std::string& script) {
        const std::filesystem::path input = folder.path() / (name + ".txt");
        std::ofstream(input) << script;
        const auto run = support::RunProgram({"--headless", "--scene", std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json",
                                              "--fixed-dt", "0.0166667", "--seed", "3", "--frames", "150", "--input",
                                              input.string(), "--data-dir", (folder.path() / "data").string(),
                                              "--screenshot", (folder.path() / (name + ".png")).string()});
        EXPECT_EQ(run.status, 0) << run.err;
        return support::ReadText((folder.path() / (name + ".png")).string());
    };
    const std::string fresh = shot("fresh", "");
    // Before Play, from the start platform: a pull of 190 pixels of the 540-pixel view.
    shot("learning", "frame 60 down 270 600\nframe 64 move 270 500\nframe 68 move 270 410\nframe 70 up 270 410\n");
    EXPECT_NE(support::ReadText((folder.path() / "data" / "prefs.json").string()).find("\"Sploof.flingLearned\""),
              std::string::npos);
    const std::string learned = shot("learned", "");
    EXPECT_NE(learned, fresh);  // the hint is drawn only in the first
    EXPECT_EQ(shot("learned again", ""), learned);
}

}  // namespace
