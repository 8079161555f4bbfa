// The background colour cycle on a scene's main camera, through real frames at 60 per second
// (a pass of the fade spans two frames, a fade 250 passes).
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "effects/color_changer.h"
#include "effects_scene.h"
#include "platform/engine/core/random.h"
#include "platform/engine/render/camera.h"

namespace {
using effects_test::Load;
using engine::Color;

constexpr int kFadeFrames = 500;

class ColorChangerTest : public effects_test::EffectsTest {
protected:
    void LoadWithBackground(const std::string& colour) {
        scene.emplace();
        Load(*scene, R"({"name": "Main Camera", "tag": "MainCamera",
                         "components": [{"type": "Camera", "backgroundColor": )" + colour + R"(}]},
                       {"name": "Sky", "components": [{"type": "ColorChanger"}]})");
        camera = scene->FindObjectOfType<engine::Camera>();
        changer = scene->FindObjectOfType<ColorChanger>();
    }
    int PaletteIndex(const Color& colour) const {
        const auto& palette = changer->palette();
        const auto found = std::find(palette.begin(), palette.end(), colour);
        return found == palette.end() ? -1 : static_cast<int>(found - palette.begin());
    }

    void Frames(int count) { effects_test::Frames(*scene, count); }

    std::optional<engine::Scene> scene;
    engine::Camera* camera = nullptr;
    ColorChanger* changer = nullptr;
};

TEST_F(ColorChangerTest, EachFadeEndsExactlyOnAnotherPaletteColourThanItStartedFrom) {
    std::set<int> firstTargets;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        engine::Random::InitState(seed);
        LoadWithBackground("[0, 1, 0, 1]");  // green, palette colour 2
        int previous = 2;
        for (int fade = 0; fade < 3; ++fade) {
            // 250 passes of two frames, then the next pass shows the reached colour exactly.
            int frames = 0;
            int reached = -1;
            do {
                Frames(1);
                ++frames;
                reached = PaletteIndex(camera->backgroundColor());
            } while ((reached == -1 || reached == previous) && frames < kFadeFrames + 10);
            ASSERT_NE(reached, -1) << "seed " << seed << " fade " << fade;
            EXPECT_NEAR(frames, kFadeFrames, 2);
            EXPECT_NE(reached, previous);
            if (fade == 0) firstTargets.insert(reached);
            previous = reached;
        }
    }
    EXPECT_EQ(firstTargets.size(), 6u);  // every other colour comes up
    EXPECT_FALSE(firstTargets.contains(2));
}

TEST_F(ColorChangerTest, RandomColourNeverRepeatsTheCurrentOneAndCoversTheRest) {
    LoadWithBackground("[0.2, 0.3, 0.4, 1]");
    engine::Random::InitState(3);
    const auto& palette = changer->palette();
    for (std::size_t i = 0; i < palette.size(); ++i) {
        std::set<int> seen;
        for (int draw = 0; draw < 300; ++draw) {
            const int picked = PaletteIndex(changer->RandomColorFromList(palette[i]));
            ASSERT_NE(picked, -1);
            EXPECT_NE(picked, static_cast<int>(i));
            seen.insert(picked);
        }
        EXPECT_EQ(seen.size(), 6u);
    }
    std::set<int> fromOutside;
    for (int draw = 0; draw < 300; ++draw) fromOutside.insert(PaletteIndex(changer->RandomColorFromList(Color(0.2f))));
    EXPECT_EQ(fromOutside.size(), 7u);
}

TEST_F(ColorChangerTest, DisablingFreezesTheMixedColourAndEnablingDoesNotRestart) {
    LoadWithBackground("[0.2, 0.3, 0.4, 1]");
    Frames(120);
    changer->SetEnabled(false);
    Frames(2);
    const Color frozen = camera->backgroundColor();
    EXPECT_NE(frozen, Color(0.2f, 0.3f, 0.4f, 1.0f));
    EXPECT_EQ(PaletteIndex(frozen), -1);  // between two colours
    Frames(200);
    EXPECT_EQ(camera->backgroundColor(), frozen);
    changer->SetEnabled(true);
    Frames(200);
    EXPECT_EQ(camera->backgroundColor(), frozen);
}

TEST_F(ColorChangerTest, ReducedMotionKeepsTheFirstColourAndTheDriftResumesFromIt) {
    ReducedMotion::SetForThisRun(true);
    LoadWithBackground("[0.2, 0.3, 0.4, 1]");
    const Color first(0.2f, 0.3f, 0.4f, 1.0f);
    Frames(1200);
    EXPECT_EQ(camera->backgroundColor(), first);

    ReducedMotion::SetForThisRun(false);
    Frames(4);
    const Color drifted = camera->backgroundColor();
    EXPECT_NE(drifted, first);
    EXPECT_LT(glm::length(drifted - first), 0.05f);  // a smooth start, no jump
}

}  // namespace
