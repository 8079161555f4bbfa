// The window's frames on the screen of a virtual X display whose screen is mapped to a file:
// the window's own frame loop follows a resize as a user makes it, and the screen shows the last
// frame the renderer drew, letterboxed at the new size. Skipped where Xvfb is not installed.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "platform/backend/app_host.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/time.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "render/screenshot.h"
#include "support/run_program.h"
#include "support/virtual_display.h"

namespace {

/// The screen of an Xvfb started with -fbdir: an XWD file (a header of big-endian 32-bit
/// fields, a colour map, then the rows of 32-bit pixels).
class ScreenFile {
public:
    explicit ScreenFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes_.size() < 100) return;
        const auto field = [&](int i) {
            const auto* b = reinterpret_cast<const unsigned char*>(bytes_.data()) + 4 * i;
            return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
        };
        lsbFirst_ = field(7) == 0;
        bytesPerLine_ = field(12);
        pixelsAt_ = field(0) + field(19) * 12;  // header, then 12 bytes a colour
        valid_ = field(11) == 32 && pixelsAt_ + bytesPerLine_ * field(5) <= bytes_.size();
        height_ = valid_ ? static_cast<int>(field(5)) : 0;
    }
    /// The pixel's red, green and blue as 0xRRGGBB.
    std::uint32_t At(int x, int y) const {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data()) + pixelsAt_ + y * bytesPerLine_ + 4 * x;
        const std::uint32_t v = lsbFirst_ ? (p[0] | p[1] << 8 | p[2] << 16 | std::uint32_t{p[3]} << 24)
                                          : (std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3]);
        return v & 0xFFFFFF;
    }
    bool valid() const { return valid_; }
    int height() const { return height_; }

private:
    std::string bytes_;
    bool valid_ = false;
    bool lsbFirst_ = true;
    std::size_t bytesPerLine_ = 0;
    std::size_t pixelsAt_ = 0;
    int height_ = 0;
};

/// Counts the pixels of the window's area (`width` x `height` from its top left corner) on the
/// screen that differ from `expected(x, y)` (0xRRGGBB), waiting for the server to have drawn
/// them.
int WrongPixels(const std::filesystem::path& screen, SDL_Window* window, int width, int height,
                const std::function<std::uint32_t(int, int)>& expected) {
    int x0 = 0, y0 = 0;
    SDL_GetWindowPosition(window, &x0, &y0);
    int wrong = width * height;
    for (int attempt = 0; attempt < 100 && wrong > 0; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const ScreenFile file(screen);
        if (!file.valid() || y0 + height > file.height()) continue;
        wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) wrong += file.At(x0 + x, y0 + y) != expected(x, y);
        }
    }
    return wrong;
}

/// Points SDL's video at the virtual display, through its X11 driver.
void UseDisplay(const support::VirtualDisplay& display) {
    ::setenv("DISPLAY", display.display().c_str(), 1);
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    // SDL asks D-Bus about input methods and the screen saver; the D-Bus library keeps what a
    // connection read to the end of the process, which the leak check would report.
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent", 1);
}

/// Resizes the program's window at frame 4, as a user would, and keeps where it is.
class Resizer : public engine::Component {
public:
    void Update() override {
        if (engine::Time::FrameCount() != 4) return;
        for (Uint32 id = 1; id < 100 && !window; ++id) window = SDL_GetWindowFromID(id);
        if (!window) return;
        SDL_SetWindowSize(window, 480, 360);
    }
    SDL_Window* window = nullptr;
};

TEST(WindowResizeTest, WindowFollowsAResizeLetterboxedOnTheScreen) {
    const auto xvfb = support::FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    support::TempFolder folder("window_resize");
    const support::VirtualDisplay display(*xvfb, {"-fbdir", folder.path().string()});
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    UseDisplay(display);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    backend::RunSettings settings;
    settings.frames = 10;
    settings.fixedDt = 1.0 / 60.0;
    settings.width = 180;
    settings.height = 320;
    settings.renderer = backend::RendererChoice::Software;
    settings.screenshot = (folder.path() / "window.png").string();
    engine::Debug::StartCapture();
    std::string error;
    auto app = backend::OpenWindowApp(settings, error);
    ASSERT_NE(app, nullptr) << error;
    engine::SceneLoader::Load(app->scene(), std::string(SPLOOF_ASSET_DIR) + "/scenes/sample.json");
    const auto& resizer = app->scene().CreateObject("Resizer").AddComponent<Resizer>();
    ASSERT_EQ(app->Run(), 0);
    ASSERT_NE(resizer.window, nullptr);
    EXPECT_THAT(engine::Debug::Captured(),
                testing::Contains(testing::HasSubstr("drawn by SDL's software renderer, shown by the window system")));
    engine::Debug::StopCapture();

    // The last frame, as the renderer drew it: the 9:16 view in the middle of the new size, with
    // bars beside it.
    const render_test::Picture picture(folder.path() / "window.png");
    ASSERT_EQ(picture.width(), 480);
    ASSERT_EQ(picture.height(), 360);
    const auto black = [](const engine::Color& c) { return std::max({c.r, c.g, c.b}) < 0.01f; };
    EXPECT_TRUE(black(picture.At(20, 180)));
    EXPECT_TRUE(black(picture.At(460, 180)));
    EXPECT_FALSE(black(picture.At(240, 180)));
    // And the screen shows it.
    const auto pictureAt = [&](int x, int y) {
        const engine::Color c = picture.At(x, y);
        return static_cast<std::uint32_t>(std::lround(c.r * 255)) << 16 |
               static_cast<std::uint32_t>(std::lround(c.g * 255)) << 8 | static_cast<std::uint32_t>(std::lround(c.b * 255));
    };
    EXPECT_EQ(WrongPixels(folder.path() / "Xvfb_screen0", resizer.window, picture.width(), picture.height(), pictureAt), 0);
}

}  // namespace
