// The program in a real window on a virtual X display: it opens, and its screenshot shows the
// same picture as the headless one (up to the edges, which a window's renderer may smooth
// differently). Skipped where Xvfb is not installed.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <cstdlib>
#include <optional>

#include "support/run_program.h"
#include "render/screenshot.h"

namespace render_test {

using Outcome = support::ProgramRun;
using support::RunProgram;
using support::TempFolder;
namespace {
namespace fs = std::filesystem;

std::optional<fs::path> FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const fs::path candidate = fs::path(std::string(rest.substr(0, colon))) / program;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return std::nullopt;
}

/// An Xvfb server on a display number it picks itself; stopped with the object.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const fs::path& xvfb) {
        int fds[2];
        if (::pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args{xvfb.string(), "-displayfd", "3", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, xvfb.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        std::string number;
        pollfd wait{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ && ::poll(&wait, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        ::close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    std::string display_;
};

TEST(WindowTest, WindowOnAVirtualDisplayShowsTheHeadlessPicture) {
    const auto xvfb = FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    const VirtualDisplay display(*xvfb);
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
