// What the visual effects cost a frame of the Classic course (assets/scenes/game.json) played by
// the autoplay bot, set up as the program sets itself up (headless, --seed 1, a fixed 1/60 s
// frame, the debug log off): the logic of a frame (from one frame's end to the next) and its
// software drawing at 540 x 960, each frame timed on its own in CPU time of the thread.
// Variants, played in alternating rounds so that drift of the machine falls on all alike:
//   effects   the course as shipped, every effect on (the shake comes when the wave catches
//             the blob);
//   reduced   the same with --reduced-motion: no shake, no colour drift;
//   shaking   effects with the camera kept shaking (trauma held at 1), the worst case;
//   bare      the course without its effect components (shake, colour drift, wave surface and
//             its roll, the trigger), for reference: what the wave surface costs in both.
// The goal: effects cost under 5% more than reduced, median and p99, in logic and in drawing.
// The program checks that the bot played, the frames were drawn and the effects ran (or did
// not), and exits with status 1 when any of that failed.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/program.h"
#include "effects/screen_shake.h"
#include "frame_stats.h"
#include "platform/backend/headless/offscreen_renderer.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/render/draw_list.h"

namespace {
/// CPU time of this thread in microseconds: the machine may be shared, and time spent
/// waiting for a core is not the frame's cost.
double ThreadMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

constexpr int kRounds = 12;
constexpr int kFramesPerRound = 600;  // ten seconds of play
constexpr int kWarmUpFrames = 120;     // the popup sliding in, caches filled
constexpr double kBudget = 0.05;

enum class Variant { Effects, Reduced, Shaking, Bare };
const char* Name(Variant v) {
    switch (v) {
        case Variant::Effects: return "effects";
        case Variant::Reduced: return "reduced";
        case Variant::Shaking: return "shaking";
        case Variant::Bare: return "bare";
    }
    return "";
}

struct Samples {
    std::vector<double> logic, drawing;  // microseconds per frame
};

struct Checks {
    bool played = true;    // in every round the bot flung the blob up the course
    bool drawn = true;     // every drawn frame held triangles
    bool shook = false;    // the camera left its holder's origin
    bool drifted = false;  // the background changed colour
    int status = 0;        // the program's exit status, the worst of the rounds
};

/// The Classic course without its effect components, as a file for --scene.
std::filesystem::path BareScene(const std::filesystem::path& folder) {
    std::ifstream in(std::filesystem::path(SPLOOF_ASSET_DIR) / "scenes" / "game.json");
    nlohmann::json scene = nlohmann::json::parse(std::string{std::istreambuf_iterator<char>(in), {}});
    static const std::vector<std::string> kEffects{"ScreenShake", "ColorChanger", "WaveGen", "TriggerEvent2D"};
    auto strip = [](auto& self, nlohmann::json& object) -> void {
        if (object.contains("components")) {
            auto& components = object["components"];
            const bool surface = object.value("name", "") == "Surface";
            components.erase(std::remove_if(components.begin(), components.end(),
                                            [&](const nlohmann::json& c) {
                                                const std::string type = c.value("type", "");
                                                return std::find(kEffects.begin(), kEffects.end(), type) !=
                                                           kEffects.end() ||
                                                       (surface && type == "ClipAnimation");
                                            }),
                             components.end());
        }
        if (object.contains("children"))
            for (auto& child : object["children"]) self(self, child);
    };
    for (auto& object : scene["objects"]) strip(strip, object);
    // Beside links to the other asset folders and scenes, since a scene names its assets (and
    // the scenes it switches to) from its own folder.
    const std::filesystem::path assets(SPLOOF_ASSET_DIR);
    std::filesystem::create_directories(folder / "scenes");
    auto linkAll = [](const std::filesystem::path& from, const std::filesystem::path& to, const char* except) {
        for (const auto& entry : std::filesystem::directory_iterator(from)) {
            const auto link = to / entry.path().filename();
            if (entry.path().filename() != except && !std::filesystem::exists(link))
                std::filesystem::create_symlink(entry.path(), link);
        }
    };
    linkAll(assets, folder, "scenes");
    linkAll(assets / "scenes", folder / "scenes", "bare.json");
    const auto path = folder / "scenes" / "bare.json";
    std::ofstream(path) << scene.dump();
    return path;
}

void PlayRound(Variant variant, const std::filesystem::path& work, backend::OffscreenRenderer& renderer,
               Samples& samples, Checks& checks) {
    const auto data = work / "data";
    std::filesystem::remove_all(data);
    const std::string frames = std::to_string(kWarmUpFrames + kFramesPerRound), dataArg = data.string(),
                      course = variant == Variant::Bare
                                   ? BareScene(work).string()
                                   : (std::filesystem::path(SPLOOF_ASSET_DIR) / "scenes" / "game.json").string();
    std::vector<const char*> argv{"sploof", "--headless", "--autoplay", "--seed", "1", "--fixed-dt", "0.0166667",
                                  "--frames", frames.c_str(), "--data-dir", dataArg.c_str()};
    if (variant == Variant::Reduced) argv.push_back("--reduced-motion");
    // Classic from its start, not from the title screen.
    argv.push_back("--scene");
    argv.push_back(course.c_str());
    const auto parsed = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());

    engine::Scene* scene = nullptr;
    engine::Color firstColour{};
    float startHeight = 0.0f, highest = 0.0f;
    int frame = 0;
    app::ProgramHooks hooks;
    hooks.loaded = [&](engine::Scene& s) {
        scene = &s;
        firstColour = engine::Camera::main()->backgroundColor();
        startHeight = highest = s.Find("Blob")->transform().position().y;
    };
    double lastEnd = ThreadMicroseconds();
    hooks.frameEnd = [&] {
        const double logicEnd = ThreadMicroseconds();
        renderer.Draw(*scene);
        const double drawEnd = ThreadMicroseconds();
        if (frame++ >= kWarmUpFrames) {
            samples.logic.push_back(logicEnd - lastEnd);
            samples.drawing.push_back(drawEnd - logicEnd);
            checks.drawn = checks.drawn && renderer.lastFrame().triangleCount() > 100;
        }
        const engine::Camera* camera = engine::Camera::main();
        checks.shook = checks.shook || glm::length(camera->transform().localPosition()) > 0.01f;
        checks.drifted = checks.drifted || camera->backgroundColor() != firstColour;
        highest = std::max(highest, scene->Find("Blob")->transform().position().y);
        if (variant == Variant::Shaking) ScreenShake::Instance()->InduceStress(1.0f);
        lastEnd = ThreadMicroseconds();
    };
    const int status = app::RunProgram(std::get<app::Options>(parsed), hooks);
    checks.status = std::max(checks.status, status);
    checks.played = checks.played && highest > startHeight + 10.0f;
    std::filesystem::remove_all(data);
}
}  // namespace

int main() {
    if (engine::Debug::Enabled()) {
        std::fprintf(stderr, "bench_effects_frame: the debug log must be off\n");
        return 1;
    }
    std::string error;
    auto renderer = backend::OffscreenRenderer::Open(540, 960, error);
    if (!renderer) {
        std::fprintf(stderr, "bench_effects_frame: no offscreen renderer: %s\n", error.c_str());
        return 1;
    }
    const auto work = std::filesystem::temp_directory_path() / "sploof-bench-effects";
    std::filesystem::create_directories(work);
    const std::vector<Variant> variants{Variant::Effects, Variant::Reduced, Variant::Shaking, Variant::Bare};
    std::map<Variant, Samples> samples;
    std::map<Variant, Checks> checks;
    for (int round = 0; round < kRounds; ++round)
        for (Variant v : variants) PlayRound(v, work, *renderer, samples[v], checks[v]);
    std::filesystem::remove_all(work);

    bool valid = true;
    auto require = [&](bool ok, const char* what, Variant v) {
        if (!ok) std::fprintf(stderr, "bench_effects_frame: %s: %s\n", Name(v), what);
        valid = valid && ok;
    };
    for (Variant v : variants) {
        require(checks[v].status == 0, "the program failed", v);
        require(checks[v].played, "the bot did not climb the course", v);
        require(checks[v].drawn, "a frame was drawn with next to nothing", v);
    }
    require(checks[Variant::Effects].drifted, "the background did not drift", Variant::Effects);
    require(checks[Variant::Shaking].shook, "the camera did not shake", Variant::Shaking);
    require(!checks[Variant::Reduced].shook && !checks[Variant::Reduced].drifted, "reduced motion still moved",
            Variant::Reduced);

    std::printf("%d frames per variant (%d rounds of %d), microseconds per frame\n", kRounds * kFramesPerRound, kRounds,
                kFramesPerRound);
    std::printf("%-8s %12s %12s %14s %14s\n", "variant", "logic p50", "logic p99", "drawing p50", "drawing p99");
    std::map<Variant, std::vector<double>> figures;
    for (Variant v : variants) {
        const bench::Spread logic = bench::SpreadOf(samples[v].logic), drawing = bench::SpreadOf(samples[v].drawing);
        figures[v] = {logic.median, logic.p99, drawing.median, drawing.p99};
        std::printf("%-8s %12.1f %12.1f %14.1f %14.1f\n", Name(v), figures[v][0], figures[v][1], figures[v][2],
                    figures[v][3]);
    }
    const char* labels[] = {"logic p50", "logic p99", "drawing p50", "drawing p99"};
    bool withinBudget = true;
    for (int i = 0; i < 4; ++i) {
        auto more = [&](Variant a, Variant b) { return 100.0 * (figures[a][i] / figures[b][i] - 1.0); };
        std::printf("%-11s effects vs reduced %+6.1f%%   shaking vs reduced %+6.1f%%   reduced vs bare %+6.1f%%\n",
                    labels[i], more(Variant::Effects, Variant::Reduced), more(Variant::Shaking, Variant::Reduced),
                    more(Variant::Reduced, Variant::Bare));
        withinBudget = withinBudget && more(Variant::Effects, Variant::Reduced) < 100.0 * kBudget;
    }
    std::printf("effects vs reduced: %s\n", withinBudget ? "within the 5% budget" : "OVER the 5% budget");
    return valid ? 0 : 1;
}
