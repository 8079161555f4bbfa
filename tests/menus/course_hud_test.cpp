// What the shipped courses show around a run: the course's name in the HUD, and the pause
// button, which pauses a live run but not the popup between runs.
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/ui/text_label.h"
#include "support/shipped_course.h"

namespace {

TEST(CourseHudTest, EachCourseNamesItselfInTheHud) {
    for (const auto& [file, name] : {std::pair{"game.json", "Classic"}, {"calm.json", "Calm"}, {"rush.json", "Rush"}}) {
        support::ShippedCourse course(file);
        course.Frames(2);
        EXPECT_EQ(course.Get<engine::TextLabel>("Canvas/Course/Text").text(), name) << file;
        EXPECT_TRUE(course.Object("Canvas/Course").activeInHierarchy()) << file;
    }
}

class PauseOverPopupTest : public support::RunSceneTest {};

TEST_F(PauseOverPopupTest, ThePopupBetweenRunsCannotBePausedALiveRunCan) {
    support::ShippedCourse course;
    auto& popup = course.Get<engine::RectTransform>("Canvas/PopUp");
    ASSERT_TRUE(course.Until([&] { return popup.anchoredPosition().y < 121.0f; }, 6.0));
    course.Tap("Canvas/Pause");
    course.input().KeyDown(engine::KeyCode::P);
    course.input().KeyUp(engine::KeyCode::P);
    course.Frames(2);
    EXPECT_FALSE(course.Object("Canvas/Paused").activeSelf());
    EXPECT_FALSE(engine::Debug::Contains("Game paused"));

    ASSERT_TRUE(course.PlayWhenShown());
    course.Frames(1);  // the pause button shows the live run from the frame after
    course.Tap("Canvas/Pause");
    EXPECT_TRUE(course.Object("Canvas/Paused").activeSelf());
    EXPECT_TRUE(engine::Debug::Contains("Game paused"));
}

}  // namespace
