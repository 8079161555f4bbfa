// The window's own X11 presentation, under a virtual X display whose screen is mapped to a file:
// the screen shows exactly what a software renderer drew into the presenter's surface, on the
// first frame, the next (drawn in the same surface) and after the window is resized (a new
// surface and renderer), whether the frames are shared with the server or go through the
// connection, and after a server that stopped reading shared frames; and the window's own frame
// loop follows a resize with a new surface and renderer. Skipped where Xvfb is not installed.
#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>

#include "platform/backend/app_host.h"
#include "platform/backend/sdl/x11_surface_presenter.h"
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

/// Three colours in bands that no mirroring, turning or swap of channels leaves alike (red,
/// green, blue from the left), moved round by `shift` so that each frame differs from the last.
constexpr std::array<std::uint32_t, 3> kBands{0xE01030, 0x20C040, 0x3050F0};
std::uint32_t BandAt(int x, int width, int shift) { return kBands[(std::min(2, 3 * x / width) + shift) % 3]; }

void DrawBands(SDL_Renderer* renderer, int width, int height, int shift) {
    for (int band = 0; band < 3; ++band) {
        const std::uint32_t c = kBands[(band + shift) % 3];
        SDL_SetRenderDrawColor(renderer, c >> 16, (c >> 8) & 0xFF, c & 0xFF, 255);
        const int x0 = (band * width + 2) / 3, x1 = ((band + 1) * width + 2) / 3;
        const SDL_Rect rect{x0, 0, x1 - x0, height};
        SDL_RenderFillRect(renderer, &rect);
    }
}

/// Counts the pixels of the window's area (`width` x `height` from its top left corner) on the
/// screen that differ from `expected(x, y)` (0xRRGGBB), waiting for the server to have drawn
/// them (the presenter does not wait for it).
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

/// The same for the window showing the bands moved by `shift`.
int WrongPixels(const std::filesystem::path& screen, SDL_Window* window, int shift) {
    int width = 0, height = 0;
    SDL_GetWindowSize(window, &width, &height);
    return WrongPixels(screen, window, width, height, [&](int x, int) { return BandAt(x, width, shift); });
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

/// An Xvfb whose screen is mapped to a file, and a resizable window on it with the presenter
/// open and a software renderer drawing in its surface.
class PresenterOnScreen {
public:
    PresenterOnScreen(const std::filesystem::path& xvfb, std::vector<std::string> serverOptions)
        : folder_("x11_presenter"), display_(xvfb, WithScreenFile(std::move(serverOptions), folder_.path())) {}
    ~PresenterOnScreen() {
        if (renderer_) SDL_DestroyRenderer(renderer_);
        presenter_.reset();
        if (window_) SDL_DestroyWindow(window_);
        if (sdl_) SDL_Quit();
        engine::Debug::StopCapture();
    }

    /// Opens the window and the presenter; false (with a failure reported) when they do not open.
    bool Open() {
        EXPECT_FALSE(display_.display().empty()) << "Xvfb did not start";
        if (display_.display().empty()) return false;
        UseDisplay(display_);
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        sdl_ = SDL_Init(SDL_INIT_VIDEO) == 0;
        EXPECT_TRUE(sdl_) << SDL_GetError();
        if (!sdl_) return false;
        window_ = SDL_CreateWindow("presenter", 10, 20, 90, 60, SDL_WINDOW_RESIZABLE);
        EXPECT_NE(window_, nullptr) << SDL_GetError();
        if (!window_) return false;
        engine::Debug::StartCapture();
        presenter_ = backend::X11SurfacePresenter::Open(window_);
        EXPECT_NE(presenter_, nullptr);
        if (!presenter_) return false;
        renderer_ = SDL_CreateSoftwareRenderer(presenter_->surface());
        EXPECT_NE(renderer_, nullptr) << SDL_GetError();
        return renderer_ != nullptr;
    }

    /// Sizes the window, draws the bands moved by `shift` in the surface (made again with the
    /// renderer when the size changed) and presents them; whether the surface was made again.
    bool DrawFrame(int width, int height, int shift) {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        if (w != width || h != height) {  // a round trip to the server
            SDL_SetWindowSize(window_, width, height);
            SDL_PumpEvents();
        }
        const bool remade = !presenter_->Fits();
        if (remade) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
            EXPECT_TRUE(presenter_->Remake());
            renderer_ = SDL_CreateSoftwareRenderer(presenter_->surface());
        }
        EXPECT_TRUE(presenter_->Fits());
        presenter_->AwaitServer();
        DrawBands(renderer_, width, height, shift);
        presenter_->Present(renderer_);
        return remade;
    }

    int WrongPixels(int shift) const { return ::WrongPixels(folder_.path() / "Xvfb_screen0", window_, shift); }
    const backend::X11SurfacePresenter& presenter() const { return *presenter_; }
    const support::VirtualDisplay& display() const { return display_; }

private:
    static std::vector<std::string> WithScreenFile(std::vector<std::string> options, const std::filesystem::path& folder) {
        options.insert(options.end(), {"-fbdir", folder.string()});
        return options;
    }

    support::TempFolder folder_;
    support::VirtualDisplay display_;
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<backend::X11SurfacePresenter> presenter_;
    SDL_Renderer* renderer_ = nullptr;
};

/// Runs the presenter on an Xvfb started with `serverOptions` and checks the screen after each
/// of three frames: the first, one more at that size, and one after a resize. `way` is the
/// debug log's word for how the frames travel.
void CheckFramesReachTheScreen(const std::filesystem::path& xvfb, std::vector<std::string> serverOptions,
                               const std::string& way) {
    PresenterOnScreen screen(xvfb, std::move(serverOptions));
    ASSERT_TRUE(screen.Open());
    EXPECT_THAT(engine::Debug::Captured(), testing::Contains(testing::HasSubstr(way)));
    const std::array<std::array<int, 2>, 3> sizes{{{90, 60}, {90, 60}, {151, 47}}};
    const void* firstPixels = screen.presenter().surface()->pixels;
    for (int frame = 0; frame < 3; ++frame) {
        const auto [width, height] = sizes[frame];
        SCOPED_TRACE(testing::Message() << "frame " << frame << ", " << width << "x" << height);
        // Only a new size makes a new surface: the second frame is drawn where the first was.
        EXPECT_EQ(screen.DrawFrame(width, height, frame), frame == 2);
        if (frame == 1) {
            EXPECT_EQ(screen.presenter().surface()->pixels, firstPixels);
        }
        EXPECT_EQ(screen.WrongPixels(frame), 0);
    }
    // Each frame went the same way: none fell back to the connection.
    EXPECT_EQ(engine::Debug::Captured().size(), 1u) << testing::PrintToString(engine::Debug::Captured());
}

TEST(X11SurfacePresenterTest, ScreenShowsEachDrawnFrameThroughSharedMemoryOrTheConnection) {
    const auto xvfb = support::FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    {
        SCOPED_TRACE("a server with MIT-SHM");
        CheckFramesReachTheScreen(*xvfb, {}, "memory shared with the X server");
    }
    {
        SCOPED_TRACE("a server without MIT-SHM");
        CheckFramesReachTheScreen(*xvfb, {"-extension", "MIT-SHM"}, "by XPutImage");
    }
}

TEST(X11SurfacePresenterTest, ServerThatStopsReadingSharedFramesGetsThemThroughTheConnection) {
    const auto xvfb = support::FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    PresenterOnScreen screen(*xvfb, {});
    ASSERT_TRUE(screen.Open());
    screen.DrawFrame(90, 60, 0);
    ASSERT_EQ(screen.WrongPixels(0), 0);
    const void* pixels = screen.presenter().surface()->pixels;
    // Stopped, the server reads the next frame only after the presenter has given up waiting.
    ASSERT_EQ(::kill(screen.display().pid(), SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(screen.display().pid(), &status, WUNTRACED), screen.display().pid());
    screen.DrawFrame(90, 60, 1);
    EXPECT_FALSE(screen.DrawFrame(90, 60, 2));  // waits, then sends the frame through the connection
    ::kill(screen.display().pid(), SIGCONT);
    EXPECT_THAT(engine::Debug::Captured(), testing::Contains(testing::HasSubstr("slow to read shared frames")));
    EXPECT_EQ(screen.presenter().surface()->pixels, pixels);  // the renderer keeps its surface
    EXPECT_EQ(screen.WrongPixels(2), 0);
    EXPECT_FALSE(screen.DrawFrame(90, 60, 0));
    EXPECT_EQ(screen.WrongPixels(0), 0);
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

TEST(X11SurfacePresenterTest, WindowFollowsAResizeWithANewSurfaceLetterboxed) {
    const auto xvfb = support::FindOnPath("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    support::TempFolder folder("x11_window_resize");
    const support::VirtualDisplay display(*xvfb, {"-fbdir", folder.path().string()});
    ASSERT_FALSE(display.display().empty()) << "Xvfb did not start";
    UseDisplay(display);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    backend::RunSettings settings;
    settings.frames = 10;
    settings.fixedDt = 1.0 / 60.0;
    settings.width = 180;
    settings.height = 320;
    settings.screenshot = (folder.path() / "window.png").string();
    engine::Debug::StartCapture();
    std::string error;
    auto app = backend::OpenWindowApp(settings, error);
    ASSERT_NE(app, nullptr) << error;
    engine::SceneLoader::Load(app->scene(), std::string(SPLOOF_ASSET_DIR) + "/scenes/sample.json");
    const auto& resizer = app->scene().CreateObject("Resizer").AddComponent<Resizer>();
    ASSERT_EQ(app->Run(), 0);
    ASSERT_NE(resizer.window, nullptr);
    // The window's frames are drawn in the presenter's surface all along, the resize included.
    EXPECT_THAT(engine::Debug::Captured(), testing::Contains(testing::HasSubstr("memory shared with the X server")));
    EXPECT_THAT(engine::Debug::Captured(), testing::Not(testing::Contains(testing::HasSubstr("SDL presents"))));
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
