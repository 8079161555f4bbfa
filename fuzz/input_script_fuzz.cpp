// Fuzz target for input scripts: any text is either refused with one short InputScriptError or
// parsed into actions that play into an input system without a fault.
#include "platform/engine/core/scene.h"
#include "platform/engine/input/input_script.h"
#include "platform/engine/input/input_system.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {
constexpr std::size_t kLongestMessage = 512;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<engine::InputScript> script;
    try {
        script = engine::InputScript::Parse(text, "fuzz.txt");
    } catch (const engine::InputScriptError& error) {
        if (std::string_view(error.what()).size() > kLongestMessage) std::abort();
        return 0;
    }
    engine::Scene scene;
    engine::InputScriptPlayer player(std::move(*script));
    player.Feed(std::numeric_limits<std::int64_t>::max(), std::numeric_limits<double>::infinity(),
                engine::InputSystem::Of(scene));
    if (!player.finished()) std::abort();
    return 0;
}
