// The HUD's score and high score in the courses, and the game's name on the title, read on
// every background the colour drift can give them: drawn headless over each of the seven
// palette colours and the colour that reduced motion keeps, the label's text measures at least
// 3:1 (large text's WCAG contrast) against what is drawn right behind it. The text's pixels are
// found by drawing the label in another colour; what lies behind them, by drawing it empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "effects/color_changer.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/text_label.h"
#include "render/screenshot.h"
#include "support/run_scene.h"

namespace {

using engine::Color;
using render_test::Picture;

float Linear(float channel) {
    return channel <= 0.04045f ? channel / 12.92f : std::pow((channel + 0.055f) / 1.055f, 2.4f);
}
float Luminance(Color c) { return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b); }
float Contrast(float a, float b) { return (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f); }
float MaxChannelDifference(Color a, Color b) {
    const Color d = glm::abs(a - b);
    return std::max({d.r, d.g, d.b});
}
float Median(std::vector<float> values) {
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2), values.end());
    return values[values.size() / 2];
}

/// The contrast of `label`'s text against what is drawn behind it, on the background `background`.
float TextContrast(engine::Scene& scene, engine::TextLabel& label, Color background) {
    engine::Camera::main()->SetBackgroundColor(background);
    const std::string text = label.text();
    const Color color = label.color();
    const Picture shown = render_test::Screenshot(scene);
    label.SetColor(color.r > 0.5f ? Color(0, 0, 0, color.a) : Color(1, 1, 1, color.a));
    const Picture recoloured = render_test::Screenshot(scene);
    label.SetColor(color);
    label.SetText("");
    const Picture behind = render_test::Screenshot(scene);
    label.SetText(text);

    // The pixels the text covers fully are those that change most with its colour.
    float most = 0.0f;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) most = std::max(most, MaxChannelDifference(shown.At(x, y), recoloured.At(x, y)));
    }
    EXPECT_GT(most, 0.5f) << "the label's text is not on the screen";
    std::vector<float> textLuminance, behindLuminance;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (MaxChannelDifference(shown.At(x, y), recoloured.At(x, y)) < 0.8f * most) continue;
            textLuminance.push_back(Luminance(shown.At(x, y)));
            behindLuminance.push_back(Luminance(behind.At(x, y)));
        }
    }
    if (textLuminance.empty()) return 0.0f;
    return Contrast(Median(textLuminance), Median(behindLuminance));
}

struct Readable {
    const char* scene;
    std::vector<const char*> labels;
};

void PrintTo(const Readable& readable, std::ostream* out) { *out << readable.scene; }

class ReadableTextTest : public support::RunSceneTest, public ::testing::WithParamInterface<Readable> {};

TEST_P(ReadableTextTest, EveryLabelReadsAtThreeToOneOnEveryBackground) {
    support::RunScene run(support::kAssetDir + "/scenes/" + GetParam().scene);
    const Color reducedMotion = engine::Camera::main()->backgroundColor();
    run.Frames(2);
    const auto* drift = run.scene.FindObjectOfType<ColorChanger>();
    ASSERT_NE(drift, nullptr);
    std::vector<Color> backgrounds(drift->palette().begin(), drift->palette().end());
    backgrounds.push_back(reducedMotion);
    for (const char* path : GetParam().labels) {
        auto& label = run.Get<engine::TextLabel>(path);
        for (const Color& background : backgrounds) {
            const float contrast = TextContrast(run.scene, label, background);
            EXPECT_GE(contrast, 3.0f) << path << " on (" << background.r << ", " << background.g << ", " << background.b
                                      << ")";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, ReadableTextTest,
                         ::testing::Values(Readable{"game.json", {"Canvas/Score", "Canvas/HighScore"}},
                                           Readable{"title.json", {"Canvas/Title"}}),
                         [](const auto& info) { return std::string(info.param.scene).substr(0, 4); });

}  // namespace
