// Milliseconds to draw a game-like frame in software at 540 x 960: about 30 gradient lines
// (platforms), a wave mesh of 200 vertices, 5 labels, 6 buttons on a panel and 50 particles
// over a background, walls and the blob. Measured whole (scene to finished picture) and for
// the engine's part alone (scene to draw list).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/backend/headless/offscreen_renderer.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/particle_emitter.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/render/scene_drawer.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace {

std::string GameLikeScene() {
    std::string objects = R"(
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographicSize": 8, "backgroundColor": "#a9dcff"}]},
      {"name": "Left Wall", "position": [-4.3, 0], "components": [{"type": "ShapeRenderer", "shape": "roundedRectangle", "size": [0.5, 17], "color": "#7f8cf0"}]},
      {"name": "Right Wall", "position": [4.3, 0], "components": [{"type": "ShapeRenderer", "shape": "roundedRectangle", "size": [0.5, 17], "color": "#7f8cf0"}]},
      {"name": "Blob", "position": [0, -3.7], "components": [{"type": "ShapeRenderer", "shape": "circle", "size": [1.3, 1.3], "image": "images/blob.png"}],
       "children": [{"name": "Burst", "components": [{"type": "ParticleEmitter", "count": 50, "speed": 4, "spread": 360,
                     "lifetime": 100, "gravity": 0, "size": 0.2, "color": "#ffb142", "playOnAwake": true}]}]},
      {"name": "Wave", "position": [0, -7.3], "components": [{"type": "MeshHolder",
       "mesh": {"strip": {"width": 9.6, "height": 2.8, "columns": 99, "bottom": "#0b3d91", "top": "#4fc3f7e0"}}}]})";
    for (int i = 0; i < 30; ++i) {
        const float x = static_cast<float>((i * 37) % 50) / 10.0f - 2.5f;
        const float y = -7.5f + static_cast<float>(i) * 0.5f;
        objects += R"(, {"name": "Platform)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " +
                   std::to_string(y) + R"(], "components": [{"type": "LineDrawer", "width": 0.3,
                    "points": [[-1.2, 0.1], [-0.4, 0], [0.4, 0], [1.2, 0.1]], "colorGradient": ["#48dbfb", "#a29bfe", "#ff9ff3"]}]})";
    }
    std::string canvas = R"(, {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Score", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
          "sizeDelta": [600, 170], "anchoredPosition": [0, -50]}, {"type": "TextLabel", "text": "12", "fontSize": 150}]},
        {"name": "HighScore", "components": [{"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
          "sizeDelta": [800, 80], "anchoredPosition": [0, -225]}, {"type": "TextLabel", "text": "HighScore :  24", "fontSize": 52}]},
        {"name": "Popup", "components": [{"type": "RectTransform", "sizeDelta": [720, 900]}, {"type": "Image", "color": "#fffaf3f2", "cornerRadius": 64}],
         "children": [
          {"name": "Title", "components": [{"type": "RectTransform", "sizeDelta": [600, 150], "anchoredPosition": [0, 330]},
            {"type": "TextLabel", "text": "Sploof", "fontSize": 110, "color": "#ff6b81"}]},
          {"name": "Hint", "components": [{"type": "RectTransform", "sizeDelta": [600, 80], "anchoredPosition": [0, 230]},
            {"type": "TextLabel", "text": "Drag back and let go", "fontSize": 44, "color": "#2f3b61"}]},
          {"name": "Play", "components": [{"type": "RectTransform", "sizeDelta": [440, 130], "anchoredPosition": [0, 80]},
            {"type": "Image", "color": "#2ecc71", "cornerRadius": 65}, {"type": "Button"}],
           "children": [{"name": "Text", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "TextLabel", "text": "Play", "fontSize": 72}]}]})";
    for (int i = 0; i < 5; ++i) {
        canvas += R"(, {"name": "Button)" + std::to_string(i) + R"(", "components": [{"type": "RectTransform", "sizeDelta": [120, 120],
            "anchoredPosition": [)" + std::to_string(-240 + i * 120) + R"(, -150]}, {"type": "Image", "color": "#54a0ff", "cornerRadius": 60},
            {"type": "Button"}], "children": [{"name": "Icon", "components": [{"type": "RectTransform", "sizeDelta": [72, 72]},
            {"type": "Image", "sprite": "images/star.png"}]}]})";
    }
    canvas += "]}]}";
    return R"({"objects": [)" + objects + canvas + "]}";
}

class RenderFrame : public benchmark::Fixture {
public:
    void SetUp(benchmark::State& state) override {
        scene_ = std::make_unique<engine::Scene>();
        engine::SceneLoader::LoadText(*scene_, GameLikeScene(), "bench.json", SPLOOF_ASSET_DIR);
        scene_->Frame(1.0 / 60.0);
        std::string error;
        renderer_ = backend::OffscreenRenderer::Open(540, 960, error);
        if (!renderer_) state.SkipWithError(error.c_str());
    }
    void TearDown(benchmark::State&) override {
        renderer_.reset();
        scene_.reset();
    }

protected:
    std::unique_ptr<engine::Scene> scene_;
    std::unique_ptr<backend::OffscreenRenderer> renderer_;
};

BENCHMARK_DEFINE_F(RenderFrame, SoftwareFrame540x960)(benchmark::State& state) {
    for (auto _ : state) renderer_->Draw(*scene_);
    const engine::DrawList& list = renderer_->lastFrame();
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
    state.counters["texts"] = static_cast<double>(list.texts().size());
    state.counters["particles"] = scene_->FindObjectOfType<engine::ParticleEmitter>()->aliveCount();
}
BENCHMARK_REGISTER_F(RenderFrame, SoftwareFrame540x960)->Unit(benchmark::kMillisecond);

BENCHMARK_DEFINE_F(RenderFrame, SceneToDrawList)(benchmark::State& state) {
    engine::DrawList list;
    for (auto _ : state) {
        engine::DrawScene(*scene_, {540, 960}, list);
        benchmark::DoNotOptimize(list.items().data());
    }
}
BENCHMARK_REGISTER_F(RenderFrame, SceneToDrawList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
