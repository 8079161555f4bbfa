// What the visual effects cost a frame of the Classic course (assets/scenes/game.json) played
// by the autoplay bot, headless at a fixed 1/60 s frame, with the debug log off: the logic of a
// frame (Scene::Frame) and its software drawing at 540 x 960 (OffscreenRenderer::Draw), each
// frame timed on its own. Three variants, played in alternating rounds so that drift of the
// machine falls on all of them alike:
//   effects   every effect on, the camera kept shaking (trauma held at 1);
//   reduced   the same scene and the same shaking asked for, with reduced motion on;
//   bare      the scene without its effect components (shake, colour drift, wave surface,
//             its roll, the trigger), for reference.
// The goal: effects cost under 5% more than reduced, median and p99, logic and drawing. The
// program checks that the bot played, the frames were drawn and the effects ran (or did not),
// and exits with status 1 when any of that failed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay_bot.h"
#include "effects/reduced_motion.h"
#include "effects/screen_shake.h"
#include "platform/backend/headless/offscreen_renderer.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/storage/player_prefs.h"

namespace {
using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kRounds = 3;
constexpr int kFramesPerRound = 1800;  // half a minute of play
constexpr int kWarmUpFrames = 120;     // the popup sliding in, caches filled
constexpr double kBudget = 0.05;

enum class Variant { Effects, Reduced, Bare };
const char* Name(Variant v) { return v == Variant::Effects ? "effects" : v == Variant::Reduced ? "reduced" : "bare"; }

struct Samples {
    std::vector<double> logic, drawing;  // microseconds per frame
};

struct Checks {
    bool played = false;       // the bot flung the blob up the course
    bool drawn = false;        // frames held triangles
    bool shook = false;        // the camera left its holder's origin
    bool drifted = false;      // the background changed colour
};

double Percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const std::size_t i = std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

std::string SceneText(Variant variant) {
    const auto path = std::filesystem::path(SPLOOF_ASSET_DIR) / "scenes" / "game.json";
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (variant != Variant::Bare) return text;
    static const std::vector<std::string> kEffects{"ScreenShake", "ColorChanger", "WaveGen", "TriggerEvent2D"};
    nlohmann::json scene = nlohmann::json::parse(text);
    auto strip = [](auto& self, nlohmann::json& object) -> void {
        if (object.contains("components")) {
            auto& components = object["components"];
            const bool surface = object.value("name", "") == "Surface";
            components.erase(std::remove_if(components.begin(), components.end(),
                                            [&](const nlohmann::json& c) {
                                                const std::string type = c.value("type", "");
                                                return std::find(kEffects.begin(), kEffects.end(), type) != kEffects.end() ||
                                                       (surface && type == "ClipAnimation");
                                            }),
                             components.end());
        }
        if (object.contains("children"))
            for (auto& child : object["children"]) self(self, child);
    };
    for (auto& object : scene["objects"]) strip(strip, object);
    return scene.dump();
}

void PlayRound(Variant variant, backend::OffscreenRenderer& renderer, Samples& samples, Checks& checks) {
    const auto data = std::filesystem::temp_directory_path() / "sploof-bench-effects";
    std::filesystem::remove_all(data);
    engine::PlayerPrefs::Open(data);
    ReducedMotion::SetForThisRun(variant == Variant::Reduced);
    engine::Random::InitState(1);
    auto scene = std::make_unique<engine::Scene>();
    scene->AddSystem<engine::AudioSystem>(std::make_unique<engine::NullAudioOutput>());
    engine::SceneLoader::LoadText(*scene, SceneText(variant), "game.json", SPLOOF_ASSET_DIR);
    scene->AddSystem<app::AutoplayBot>();

    const engine::Camera* camera = engine::Camera::main();
    const engine::Color firstColour = camera->backgroundColor();
    const float startHeight = scene->Find("Blob")->transform().position().y;
    float highest = startHeight;
    for (int i = 0; i < kWarmUpFrames + kFramesPerRound; ++i) {
        if (ScreenShake* shake = ScreenShake::Instance()) shake->InduceStress(1.0f);
        const auto t0 = Clock::now();
        scene->Frame(kFrame);
        const auto t1 = Clock::now();
        renderer.Draw(*scene);
        const auto t2 = Clock::now();
        if (i < kWarmUpFrames) continue;
        samples.logic.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        samples.drawing.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        checks.drawn = checks.drawn || renderer.lastFrame().triangleCount() > 100;
        checks.shook = checks.shook || glm::length(camera->transform().localPosition()) > 0.01f;
        checks.drifted = checks.drifted || camera->backgroundColor() != firstColour;
        highest = std::max(highest, scene->Find("Blob")->transform().position().y);
    }
    checks.played = highest > startHeight + 10.0f;
    scene.reset();
    engine::PlayerPrefs::Close();
    ReducedMotion::SetForThisRun(false);
}
}  // namespace

int main() {
    if (engine::Debug::Enabled()) {
        std::fprintf(stderr, "effects_frame: the debug log must be off\n");
        return 1;
    }
    std::string error;
    auto renderer = backend::OffscreenRenderer::Open(540, 960, error);
    if (!renderer) {
        std::fprintf(stderr, "effects_frame: no offscreen renderer: %s\n", error.c_str());
        return 1;
    }
    const std::vector<Variant> variants{Variant::Effects, Variant::Reduced, Variant::Bare};
    std::map<Variant, Samples> samples;
    std::map<Variant, Checks> checks;
    for (int round = 0; round < kRounds; ++round)
        for (Variant v : variants) PlayRound(v, *renderer, samples[v], checks[v]);

    bool valid = true;
    auto require = [&](bool ok, const char* what, Variant v) {
        if (!ok) std::fprintf(stderr, "effects_frame: %s: %s\n", Name(v), what);
        valid = valid && ok;
    };
    for (Variant v : variants) {
        require(checks[v].played, "the bot did not climb the course", v);
        require(checks[v].drawn, "no frame was drawn", v);
    }
    require(checks[Variant::Effects].shook && checks[Variant::Effects].drifted, "the effects did not run", Variant::Effects);
    require(!checks[Variant::Reduced].shook && !checks[Variant::Reduced].drifted, "reduced motion still moved", Variant::Reduced);

    std::printf("%d frames per variant (%d rounds of %d), microseconds per frame\n", kRounds * kFramesPerRound, kRounds,
                kFramesPerRound);
    std::printf("%-8s %12s %12s %14s %14s\n", "variant", "logic p50", "logic p99", "drawing p50", "drawing p99");
    std::map<Variant, std::vector<double>> figures;
    for (Variant v : variants) {
        figures[v] = {Percentile(samples[v].logic, 0.5), Percentile(samples[v].logic, 0.99),
                      Percentile(samples[v].drawing, 0.5), Percentile(samples[v].drawing, 0.99)};
        std::printf("%-8s %12.1f %12.1f %14.1f %14.1f\n", Name(v), figures[v][0], figures[v][1], figures[v][2], figures[v][3]);
    }
    const char* labels[] = {"logic p50", "logic p99", "drawing p50", "drawing p99"};
    bool withinBudget = true;
    for (int i = 0; i < 4; ++i) {
        const double more = figures[Variant::Effects][i] / figures[Variant::Reduced][i] - 1.0;
        const double overBare = figures[Variant::Effects][i] / figures[Variant::Bare][i] - 1.0;
        std::printf("effects vs reduced, %-11s %+6.1f%%   (vs bare %+6.1f%%)\n", labels[i], 100.0 * more, 100.0 * overBare);
        withinBudget = withinBudget && more < kBudget;
    }
    std::printf("%s\n", withinBudget ? "within the 5% budget" : "OVER the 5% budget");
    return valid ? 0 : 1;
}
