// sploof: parses the command line, loads the scene and runs its frames.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "app/command_line.h"
#include "platform/engine/debug_log.h"
#include "platform/engine/random.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_error.h"
#include "platform/engine/scene_loader.h"

namespace {
constexpr double kFrameSeconds = 1.0 / 60.0;

int Run(const app::Options& options) {
    if (options.log == "-") {
        engine::Debug::LogToStderr(true);
    } else if (!options.log.empty() && !engine::Debug::LogToFile(options.log)) {
        std::fprintf(stderr, "sploof: cannot write the log file '%s'\n", options.log.c_str());
        return 1;
    }
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    engine::Random::InitState(options.seed.value_or(static_cast<std::uint32_t>(now)));

    const std::filesystem::path scenePath =
        options.scene.empty() ? std::filesystem::path(SPLOOF_ASSET_DIR) / "scenes" / "sample.json" : std::filesystem::path(options.scene);
    engine::Scene scene;
    try {
        engine::SceneLoader::Load(scene, scenePath);
    } catch (const engine::SceneError& error) {
        std::fprintf(stderr, "sploof: %s\n", error.what());
        return 1;
    }

    auto last = std::chrono::steady_clock::now();
    for (std::int64_t frame = 0; !options.frames || frame < *options.frames; ++frame) {
        double dt = kFrameSeconds;
        if (options.fixedDt) {
            dt = *options.fixedDt;
        } else {
            const auto next = last + std::chrono::duration<double>(kFrameSeconds);
            std::this_thread::sleep_until(next);
            const auto current = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(current - last).count();
            last = current;
        }
        scene.Frame(dt);
    }
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const auto parsed = app::ParseCommandLine(argc, argv);
    if (const auto* error = std::get_if<app::UsageError>(&parsed)) {
        std::fprintf(stderr, "sploof: %s\n%s", error->message.c_str(), app::Usage().c_str());
        return 2;
    }
    const auto& options = std::get<app::Options>(parsed);
    if (options.help) {
        std::printf("%s", app::Usage().c_str());
        return 0;
    }
    return Run(options);
}
