// The program in a real window on a virtual X display: it opens, and its screenshot shows the
// same picture as the headless one (up to the edges, which a window's renderer may smooth
// differently). Skipped where Xvfb is not installed.
#include <gtest/gtest.h>

#include "support/run_program.h"
#include "support/virtual_display.h"
#include "render/screenshot.h"

namespace render_test {

using Outcome = support::ProgramRun;
using support::RunProgram;
using support::TempFolder;
namespace {

TEST(WindowTest, WindowOnAVirtualDisplayShowsTheHeadlessPicture) {
    const auto xvfb = support::FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const support::VirtualDisplay display(*xvfb);
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";

    TempFolder folder("window");
    const std::string sample = std::string(SPLOOF_ASSET_DIR) + "/scenes/sample.json";
    const std::vector<std::string> run = {"--frames", "30", "--fixed-dt", "0.0166667", "--scene", sample,
                                          "--data-dir", folder.path().string()};
    auto with = [&](std::vector<std::string> extra) {
        std::vector<std::string> all = run;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    const Outcome windowed = RunProgram(with({"--screenshot", (folder.path() / "window.png").string()}),
                                        {"DISPLAY=" + display.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                                         // The X and GL client libraries keep allocations to the end; the
                                         // headless run below is leak-checked.
                                         "ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(windowed.status, 0) << windowed.err;
    const Outcome headless = RunProgram(with({"--headless", "--screenshot", (folder.path() / "headless.png").string()}));
    ASSERT_EQ(headless.status, 0) << headless.err;

    const Picture window(folder.path() / "window.png"), picture(folder.path() / "headless.png");
    ASSERT_EQ(window.width(), picture.width());
    ASSERT_EQ(window.height(), picture.height());
    double total = 0;
    int far = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const engine::Color d = glm::abs(window.At(x, y) - picture.At(x, y));
            const float worst = std::max({d.r, d.g, d.b});
            total += worst;
            far += worst > 0.1f ? 1 : 0;
        }
    }
    const double pixels = static_cast<double>(picture.width()) * picture.height();
    EXPECT_LT(total / pixels, 0.012);  // a mean difference of about 3 in 255
    EXPECT_LT(far / pixels, 0.02);     // edges only
}

}  // namespace
}  // namespace render_test
