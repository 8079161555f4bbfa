// Scenes from scene-file text, and screenshots of them: drawn by the headless renderer, written
// as PNG and read back, so that tests look at the pixels a player would see.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/backend/headless/offscreen_renderer.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/render/sprite.h"

namespace render_test {

inline std::unique_ptr<engine::Scene> LoadScene(const std::string& text) {
    auto scene = std::make_unique<engine::Scene>();
    engine::SceneLoader::LoadText(*scene, text, "test.json", SPLOOF_ASSET_DIR);
    return scene;
}

class Picture {
public:
    explicit Picture(const std::filesystem::path& png) {
        std::string error;
        image_ = engine::Sprite::Load(png, error);
        EXPECT_TRUE(image_) << error;
    }

    int width() const { return image_ ? image_->width() : 0; }
    int height() const { return image_ ? image_->height() : 0; }
    /// The pixel at (x, y) from the top left, channels in 0..1.
    engine::Color At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width() || y >= height()) {
            ADD_FAILURE() << "pixel (" << x << ", " << y << ") outside the picture";
            return engine::Color(0.0f);
        }
        const auto* p = &image_->pixels()[(static_cast<std::size_t>(y) * width() + x) * 4];
        return engine::Color(p[0], p[1], p[2], p[3]) / 255.0f;
    }
    engine::Color At(engine::Vector2 topLeftPixel) const {
        return At(static_cast<int>(topLeftPixel.x), static_cast<int>(topLeftPixel.y));
    }

private:
    std::shared_ptr<const engine::Sprite> image_;
};

/// Draws the scene into a `width` x `height` picture and reads its PNG back.
inline Picture Screenshot(const engine::Scene& scene, int width = 540, int height = 960) {
    std::string error;
    auto renderer = backend::OffscreenRenderer::Open(width, height, error);
    EXPECT_TRUE(renderer) << error;
    renderer->Draw(scene);
    static int taken = 0;
    const auto file = std::filesystem::temp_directory_path() /
                      ("sploof-render-" + std::to_string(::getpid()) + "-" + std::to_string(++taken) + ".png");
    EXPECT_TRUE(renderer->SavePng(file, error)) << error;
    Picture picture(file);
    std::filesystem::remove(file);
    return picture;
}

/// Colours closer than `tolerance` on every channel (alpha included).
inline ::testing::AssertionResult ColorNear(engine::Color actual, engine::Color expected, float tolerance = 0.02f) {
    const engine::Color d = glm::abs(actual - expected);
    if (d.r <= tolerance && d.g <= tolerance && d.b <= tolerance && d.a <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b << ", "
                                         << actual.a << ") is not near (" << expected.r << ", " << expected.g << ", "
                                         << expected.b << ", " << expected.a << ")";
}

/// A game-view pixel (origin bottom left, y up) in picture coordinates (top left, y down).
inline engine::Vector2 TopLeft(engine::Vector2 screen, float viewHeight) { return {screen.x, viewHeight - screen.y}; }

}  // namespace render_test
