// The program in a real window on a virtual X display: it opens, its screenshot shows the same
// picture as the headless one (up to the edges, which a window's renderer may smooth
// differently) with the renderer it chose and with OpenGL, and the log names the renderer the
// command line and SDL's variables led to. Skipped where Xvfb is not installed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/read_text.h"
#include "support/run_program.h"
#include "support/virtual_display.h"
#include "render/screenshot.h"

namespace render_test {

using Outcome = support::ProgramRun;
using support::RunProgram;
using support::TempFolder;
namespace {

/// The window's picture is the headless one but for the edges of shapes.
void ExpectSamePicture(const Picture& window, const Picture& picture) {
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
    const Outcome headless = RunProgram(with({"--headless", "--screenshot", (folder.path() / "headless.png").string()}));
    ASSERT_EQ(headless.status, 0) << headless.err;
    const Picture picture(folder.path() / "headless.png");
    for (const std::string renderer : {"auto", "opengl"}) {
        SCOPED_TRACE("--renderer " + renderer);
        const Outcome windowed =
            RunProgram(with({"--renderer", renderer, "--screenshot", (folder.path() / "window.png").string()}),
                       {"DISPLAY=" + display.display(), "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy",
                        // The X and GL client libraries keep allocations to the end; the
                        // headless run is leak-checked.
                        "ASAN_OPTIONS=detect_leaks=0"});
        ASSERT_EQ(windowed.status, 0) << windowed.err;
        ExpectSamePicture(Picture(folder.path() / "window.png"), picture);
    }
}

struct RendererCase {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string logged;  // in the window's start-up line
};

TEST(WindowTest, LogNamesTheRendererTheCommandLineAndSdlVariablesChose) {
    const auto xvfb = support::FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const support::VirtualDisplay display(*xvfb);
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    TempFolder folder("window_renderer");
    const std::string software = "drawn by SDL's software renderer, shown by the window system";
    // With no GPU device OpenGL is Mesa's in software here, and on a GPU behind this virtual
    // display as well: either way the software renderer is the faster.
    const std::vector<RendererCase> cases = {
        {{}, {}, software},
        {{"--renderer", "auto"}, {}, software},
        {{"--renderer", "software"}, {}, software + " (--renderer software)"},
        {{"--renderer", "opengl"}, {}, "drawn by SDL's opengl renderer on "},
        {{}, {"SDL_RENDER_DRIVER=opengl"}, "drawn by SDL's opengl renderer on "},
        {{}, {"SDL_RENDER_DRIVER=software"}, software + " (SDL_RENDER_DRIVER=software)"},
        {{"--renderer", "software"}, {"SDL_RENDER_DRIVER=opengl"}, software + " (--renderer software)"},
        {{}, {"SDL_FRAMEBUFFER_ACCELERATION=opengl"}, "shown through a texture of SDL's opengl renderer"},
    };
    for (const RendererCase& c : cases) {
        std::vector<std::string> arguments = {"--frames", "3", "--scene", std::string(SPLOOF_ASSET_DIR) + "/scenes/sample.json",
                                              "--data-dir", folder.path().string(), "--log",
                                              (folder.path() / "log.txt").string()};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        std::vector<std::string> environment = {"DISPLAY=" + display.display(), "SDL_VIDEODRIVER=x11",
                                                "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"};
        environment.insert(environment.end(), c.environment.begin(), c.environment.end());
        SCOPED_TRACE(testing::PrintToString(c.arguments) + " " + testing::PrintToString(c.environment));
        const Outcome run = RunProgram(arguments, environment);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_NE(support::ReadText(folder.path() / "log.txt").find(c.logged), std::string::npos)
            << support::ReadText(folder.path() / "log.txt");
    }
}

TEST(WindowTest, UnknownRendererIsAUsageError) {
    const Outcome run = RunProgram({"--renderer", "vulkan"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("bad value for --renderer: 'vulkan'"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace render_test
