// The jump-and-spin entrance, through real frames at 60 per second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "effects/jump_spin_animation.h"
#include "effects_scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/ui/rect_transform.h"

namespace {
using effects_test::Frames;
using effects_test::Load;
using engine::Vector3;

class JumpSpinTest : public effects_test::EffectsTest {
protected:
    /// An object at (1, 2, 0) turned 30 degrees about z, hopping 2 units to scale 1.5 in
    /// `duration` seconds along `curve`.
    engine::Transform& LoadTitle(const std::string& curve, const std::string& duration = "0.5") {
        Load(scene, R"({"name": "Title", "position": [1, 2, 0], "rotation": [0, 0, 30], "scale": [0.8, 0.8, 1],
                        "components": [{"type": "JumpSpinAnimation", "jumpHeight": 2, "duration": )" + duration + R"(,
                                        "scale": [1.5, 1.5, 1.5], "animationCurve": )" + curve + "}]}");
        return scene.FindObjectOfType<JumpSpinAnimation>()->transform();
    }

    engine::Scene scene;
    const engine::Quaternion start = engine::EulerDegrees({0, 0, 30});
};

TEST_F(JumpSpinTest, WaitsTwoSecondsThenHopsSwellsTurnsOnceAndLandsOnItsStartPose) {
    // Up and back down: 0 at both ends, 1 in the middle.
    engine::Transform& title = LoadTitle("[[0, 0, 0, 0], [0.5, 1, 0, 0], [1, 0, 0, 0]]");
    Frames(scene, 120);
    EXPECT_EQ(title.position(), Vector3(1, 2, 0));  // not yet
    float highest = 2.0f, widest = 0.0f, mostTurned = 0.0f;
    for (int i = 0; i < 40; ++i) {
        Frames(scene, 1);
        highest = std::max(highest, title.position().y);
        widest = std::max(widest, title.localScale().x);
        mostTurned = std::max(mostTurned, glm::angle(glm::inverse(start) * title.rotation()));
    }
    EXPECT_NEAR(highest, 4.0f, 0.05f);
    EXPECT_NEAR(widest, 1.5f, 0.02f);
    EXPECT_GT(mostTurned, 3.0f);  // half a turn and more about its own up axis
    EXPECT_EQ(title.position(), Vector3(1, 2, 0));
    EXPECT_EQ(title.rotation(), start);
    EXPECT_EQ(title.localScale(), Vector3(1.0f));  // whatever it was before
}

TEST_F(JumpSpinTest, TheLastFrameOfACurveEndingAtOneIsRaisedAtFullTurnThenSnapsBack) {
    // Frames of 1/64 s over a quarter-second animation step t by exactly 1/16, up to exactly 1.
    engine::Transform& title = LoadTitle("\"linear\"", "0.25");
    scene.FindObjectOfType<JumpSpinAnimation>()->Display();  // played by hand; the timed one comes later
    for (int i = 0; i < 16; ++i) scene.Frame(1.0 / 64.0);
    EXPECT_EQ(title.position().y, 4.0f);
    EXPECT_EQ(title.localScale(), Vector3(1.5f));
    EXPECT_EQ(title.rotation(), start);  // t = 1: one whole turn, exactly
    scene.Frame(1.0 / 64.0);
    EXPECT_EQ(title.position(), Vector3(1, 2, 0));
    EXPECT_EQ(title.rotation(), start);
    EXPECT_EQ(title.localScale(), Vector3(1.0f));
}

TEST_F(JumpSpinTest, ACanvasElementHopsByItsAnchoredPositionAndLandsBackOnIt) {
    Load(scene, R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                     {"name": "Title", "components": [
                       {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [0, -300]},
                       {"type": "JumpSpinAnimation", "jumpHeight": 80, "duration": 0.5, "scale": [1.2, 1.2, 1],
                        "animationCurve": [[0, 0, 0, 0], [0.5, 1, 0, 0], [1, 0, 0, 0]]}]}]})");
    auto& title = *scene.Find("Canvas/Title")->GetComponent<engine::RectTransform>();
    const engine::Vector3 worldBefore = title.transform().position();
    Frames(scene, 120);
    float highest = -300.0f, narrowest = 1.0f;
    for (int i = 0; i < 40; ++i) {
        Frames(scene, 1);
        highest = std::max(highest, title.anchoredPosition().y);
        narrowest = std::min(narrowest, std::abs(title.LocalToCanvas()[0][0]));  // the turn seen from the front
        EXPECT_EQ(title.transform().position(), worldBefore);
    }
    EXPECT_NEAR(highest, -220.0f, 1.0f);
    EXPECT_LT(narrowest, 0.2f);
    EXPECT_EQ(title.anchoredPosition(), engine::Vector2(0, -300));
    EXPECT_EQ(title.transform().rotation(), engine::kIdentityRotation);
    EXPECT_EQ(title.transform().localScale(), Vector3(1.0f));
}

TEST_F(JumpSpinTest, ReducedMotionLeavesTheObjectWhereItIs) {
    ReducedMotion::SetForThisRun(true);
    engine::Transform& title = LoadTitle("\"easeInOut\"");
    for (int i = 0; i < 200; ++i) {
        Frames(scene, 1);
        ASSERT_EQ(title.position(), Vector3(1, 2, 0));
        ASSERT_EQ(title.localScale(), Vector3(0.8f, 0.8f, 1.0f));
    }
}

}  // namespace
