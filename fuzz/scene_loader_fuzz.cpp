// Fuzz target for scene files: any text either loads, or stops with one SceneError whose message
// stays short; a scene that loads plays a few seconds (its spawners clone their templates)
// without a fault. Seeded with the shipped scenes.
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/scenefile/scene_loader.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
constexpr std::size_t kLongestMessage = 1024;
constexpr int kFramesPlayed = 120;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Debug::StartCapture();  // the log's lines are formatted, and kept for one input only
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::Scene scene;
    engine::NullAudioOutput::Install(scene);
    engine::InputSystem::Of(scene);
    try {
        engine::SceneLoader::LoadText(scene, text, "fuzz.json", SPLOOF_ASSET_DIR);
    } catch (const engine::SceneError& error) {
        if (std::string(error.what()).size() > kLongestMessage) std::abort();
        return 0;
    }
    for (int frame = 0; frame < kFramesPlayed; ++frame) scene.Frame(1.0 / 60.0);
    return 0;
}
