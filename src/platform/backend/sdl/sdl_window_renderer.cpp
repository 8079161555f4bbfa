#include "platform/backend/sdl/sdl_window_renderer.h"

#include <array>
#include <filesystem>
#include <system_error>

namespace backend {
namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // glGetString's GL_RENDERER

/// The index of SDL's render driver of that name, or -1.
int DriverIndex(const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && SDL_strcasecmp(info.name, name) == 0) return i;
    }
    return -1;
}

/// Whether the machine has a device that OpenGL could draw on other than the CPU: a DRM device,
/// NVIDIA's own or WSL's. Without one any OpenGL is a software one, and making a context to
/// ask would load it: about 90 MB of libraries and a tenth of a second.
bool GpuDevicePresent() {
#ifdef __linux__
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("renderD") || name.starts_with("card")) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", error) || std::filesystem::exists("/dev/dxg", error);
#else
    return true;
#endif
}

std::string RendererName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 ? info.name : "unknown";
}

bool IsSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

/// The GL_RENDERER text of an OpenGL renderer's context (current once the renderer is made);
/// empty for another renderer.
std::string OpenGlRendererText(SDL_Renderer* renderer) {
    if (!RendererName(renderer).starts_with("opengl")) return {};
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    return text ? reinterpret_cast<const char*>(text) : "";
}

bool DrawsInSoftware(const std::string& glRenderer) {
    constexpr std::array<const char*, 3> kSoftwareOpenGl{"llvmpipe", "softpipe", "swrast"};
    for (const char* name : kSoftwareOpenGl) {
        if (glRenderer.find(name) != std::string::npos) return true;
    }
    return false;
}

SDL_Renderer* CreateSoftware(SDL_Window* window) {
    // SDL would show the window's surface through a texture of an accelerated renderer, which
    // here is OpenGL in software; the window system shows it for nothing. SDL's own
    // SDL_FRAMEBUFFER_ACCELERATION overrides this.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    return SDL_CreateRenderer(window, DriverIndex("software"), SDL_RENDERER_SOFTWARE);
}

SDL_Renderer* CreateOpenGl(SDL_Window* window, Uint32 flags) {
    const int index = DriverIndex("opengl") >= 0 ? DriverIndex("opengl") : DriverIndex("opengles2");
    if (index < 0) SDL_SetError("SDL has no OpenGL renderer");
    return index < 0 ? nullptr : SDL_CreateRenderer(window, index, flags);
}

/// How the made renderer's frames reach the screen, and why it was chosen.
std::string PathOf(SDL_Window* window, SDL_Renderer* renderer, const std::string& why) {
    if (!IsSoftware(renderer)) {
        const std::string gl = OpenGlRendererText(renderer);
        return "drawn by SDL's " + RendererName(renderer) + " renderer" + (gl.empty() ? "" : " on " + gl) + " (" + why + ")";
    }
    // SDL keeps the texture that shows the window's surface as this window data, whose first
    // member is the renderer that draws it.
    const auto* shownThrough = static_cast<SDL_Renderer* const*>(SDL_GetWindowData(window, "_SDL_WindowTextureData"));
    return "drawn by SDL's software renderer, shown " +
           (shownThrough ? "through a texture of SDL's " + RendererName(*shownThrough) + " renderer"
                         : std::string("by the window system")) +
           " (" + why + ")";
}

}  // namespace

WindowRenderer CreateWindowRenderer(SDL_Window* window, RendererChoice choice, bool vsync, std::string& error) {
    const Uint32 accelerated = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    WindowRenderer made;
    std::string why;
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (choice == RendererChoice::Software) {
        why = "--renderer software";
        made.renderer = CreateSoftware(window);
    } else if (choice == RendererChoice::OpenGL) {
        why = "--renderer opengl";
        made.renderer = CreateOpenGl(window, accelerated);
        if (!made.renderer) {
            error = std::string("cannot draw in the window with OpenGL: ") + SDL_GetError();
            return made;
        }
    } else if (driver && *driver) {
        why = std::string("SDL_RENDER_DRIVER=") + driver;
        made.renderer = SDL_strcasecmp(driver, "software") == 0 ? CreateSoftware(window)
                                                                 : SDL_CreateRenderer(window, -1, accelerated);
    } else if (!GpuDevicePresent()) {
        why = "no GPU device: OpenGL would draw in software";
        made.renderer = CreateSoftware(window);
    } else {
        why = "the fastest here";
        made.renderer = SDL_CreateRenderer(window, -1, accelerated);
        if (const std::string gl = made.renderer ? OpenGlRendererText(made.renderer) : ""; DrawsInSoftware(gl)) {
            SDL_DestroyRenderer(made.renderer);
            why = "OpenGL here is " + gl + ", a software one";
            made.renderer = CreateSoftware(window);
        }
    }
    if (!made.renderer && choice == RendererChoice::Auto) {
        why = std::string("no other renderer: ") + SDL_GetError();
        made.renderer = CreateSoftware(window);
    }
    if (!made.renderer) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return made;
    }
    made.path = PathOf(window, made.renderer, why);
    SDL_RendererInfo info;
    made.vsync = vsync && !IsSoftware(made.renderer) && SDL_GetRendererInfo(made.renderer, &info) == 0 &&
                 (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    return made;
}

}  // namespace backend
