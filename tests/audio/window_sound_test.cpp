// The window's sound: SDL_mixer is loaded when the window opens its audio device. Where the
// library can be loaded the menu music is heard (SDL's disk audio driver writes what the device
// plays to a file); where it cannot, the game says so once and plays on silent. Run in a window
// on SDL's dummy video driver, on the course, whose menu music starts within its first second.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "support/run_program.h"

namespace audio_test {
namespace {

using support::RunProgram;
using support::TempFolder;

struct MixerCase {
    const char* name;
    std::string library;  // SPLOOF_MIXER_LIBRARY; empty for the usual one
    bool silent;
};
void PrintTo(const MixerCase& mixer, std::ostream* out) { *out << mixer.name; }

/// Whether the raw 16-bit samples in `file` hold anything but silence.
bool Audible(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        if (bytes[i] != 0 || bytes[i + 1] != 0) return true;
    }
    return false;
}

class WindowSoundTest : public ::testing::TestWithParam<MixerCase> {};

TEST_P(WindowSoundTest, RunsWithTheMixerOrSaysWhyItIsSilent) {
    const MixerCase& mixer = GetParam();
    TempFolder folder(std::string("window-sound-") + mixer.name);
    const std::string course = std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json";
    const std::filesystem::path heard = folder.path() / "heard.raw";
    const auto run = RunProgram(
        {"--scene", course, "--autoplay", "--seed", "1", "--frames", "90", "--fixed-dt", "0.0166667", "--log", "-",
         "--data-dir", folder.path().string()},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + heard.string(),
         "SPLOOF_MIXER_LIBRARY=" + mixer.library});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("PLaying menu audio."), std::string::npos) << run.err;
    EXPECT_EQ(Audible(heard), !mixer.silent);
    const std::size_t said = run.err.find("sploof: no sound (");
    if (!mixer.silent) {
        EXPECT_EQ(said, std::string::npos) << run.err;
        return;
    }
    ASSERT_NE(said, std::string::npos) << run.err;
    EXPECT_NE(run.err.find("SDL_mixer", said), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(mixer.library, said), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find("sploof: no sound (", said + 1), std::string::npos) << "said more than once:\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Mixers, WindowSoundTest,
                         ::testing::Values(MixerCase{"usual", "", false},
                                           MixerCase{"missing", "libSDL2_mixer-missing.so.0", true},
                                           MixerCase{"not_a_mixer", "libm.so.6", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace audio_test
