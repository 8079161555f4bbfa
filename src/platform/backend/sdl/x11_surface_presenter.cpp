#include "platform/backend/sdl/x11_surface_presenter.h"

#include <type_traits>

// Before SDL_syswm.h, which brings Xlib's macros (None, Bool, Status, ...).
#include "platform/engine/core/debug_log.h"

#include <SDL_loadso.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#endif

namespace backend {

#if defined(SDL_VIDEO_DRIVER_X11)

// The few Xlib functions the presenter calls, from the library SDL has already loaded: linking
// it would load it into headless runs too.
struct X11SurfacePresenter::Xlib {
    void* library = nullptr;
    decltype(&::XCreateGC) CreateGC = nullptr;
    decltype(&::XFreeGC) FreeGC = nullptr;
    decltype(&::XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&::XCreateImage) CreateImage = nullptr;
    decltype(&::XPutImage) PutImage = nullptr;
    decltype(&::XFlush) Flush = nullptr;

    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    XImage* image = nullptr;

    ~Xlib() {
        if (gc) FreeGC(display, gc);
        if (library) SDL_UnloadObject(library);
    }

    /// Finds every function; false (and the reason in the debug log) when one is missing.
    bool Load() {
        library = SDL_LoadObject("libX11.so.6");
        if (!library) {
            engine::Debug::Log("Window: SDL presents the frames (no libX11: {})", SDL_GetError());
            return false;
        }
        bool complete = true;
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_LoadFunction(library, name));
            complete = complete && function;
        };
        find(CreateGC, "XCreateGC");
        find(FreeGC, "XFreeGC");
        find(GetWindowAttributes, "XGetWindowAttributes");
        find(CreateImage, "XCreateImage");
        find(PutImage, "XPutImage");
        find(Flush, "XFlush");
        if (!complete) engine::Debug::Log("Window: SDL presents the frames (libX11 lacks a function: {})", SDL_GetError());
        return complete;
    }
};

std::unique_ptr<X11SurfacePresenter> X11SurfacePresenter::Open(SDL_Window* window, SDL_Renderer* renderer) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0) return nullptr;
    SDL_RendererInfo rendererInfo;
    if (SDL_GetRendererInfo(renderer, &rendererInfo) != 0 || SDL_strcmp(rendererInfo.name, "software") != 0) {
        return nullptr;
    }
    // Unless told otherwise SDL shows a window surface on X11 through an OpenGL texture, and
    // then the surface's pixels are not the window's.
    if (SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, SDL_TRUE)) {
        engine::Debug::Log("Window: SDL presents the frames (the window surface is shown through OpenGL)");
        return nullptr;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;

    auto xlib = std::make_unique<Xlib>();
    if (!xlib->Load()) return nullptr;
    xlib->display = info.info.x11.display;
    xlib->window = info.info.x11.window;
    XGCValues values{};
    values.graphics_exposures = False;
    xlib->gc = xlib->CreateGC(xlib->display, xlib->window, GCGraphicsExposures, &values);
    if (!xlib->gc) return nullptr;
    engine::Debug::Log("Window: frames shown on X11 by XPutImage, without a round trip");
    return std::unique_ptr<X11SurfacePresenter>(new X11SurfacePresenter(std::move(xlib), window, renderer));
}

X11SurfacePresenter::X11SurfacePresenter(std::unique_ptr<Xlib> xlib, SDL_Window* window, SDL_Renderer* renderer)
    : xlib_(std::move(xlib)), window_(window), renderer_(renderer) {}

X11SurfacePresenter::~X11SurfacePresenter() { ReleaseImage(); }

void X11SurfacePresenter::ReleaseImage() {
    if (!xlib_->image) return;
    xlib_->image->data = nullptr;  // the pixels are SDL's
    XDestroyImage(xlib_->image);
    xlib_->image = nullptr;
}

bool X11SurfacePresenter::WrapSurface(SDL_Surface* surface) {
    ReleaseImage();
    surface_ = surface;
    pixels_ = surface->pixels;
    width_ = surface->w;
    height_ = surface->h;
    pitch_ = surface->pitch;
    wrapped_ = false;

    XWindowAttributes attributes;
    if (!xlib_->GetWindowAttributes(xlib_->display, xlib_->window, &attributes)) return false;
    xlib_->image = xlib_->CreateImage(xlib_->display, attributes.visual, static_cast<unsigned>(attributes.depth),
                                      ZPixmap, 0, static_cast<char*>(surface->pixels),
                                      static_cast<unsigned>(surface->w), static_cast<unsigned>(surface->h), 32,
                                      surface->pitch);
    if (!xlib_->image) return false;
    // SDL's pixels are words in this machine's byte order; Xlib swaps them if the server's differs.
    xlib_->image->byte_order = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    const SDL_PixelFormat& format = *surface->format;
    wrapped_ = xlib_->image->bits_per_pixel == format.BitsPerPixel && xlib_->image->bytes_per_line == surface->pitch &&
               xlib_->image->red_mask == format.Rmask && xlib_->image->green_mask == format.Gmask &&
               xlib_->image->blue_mask == format.Bmask;
    if (!wrapped_) {
        engine::Debug::Log("Window: SDL presents the frames (its surface, {}, is not in the window's format)",
                           SDL_GetPixelFormatName(format.format));
        ReleaseImage();
    }
    return wrapped_;
}

bool X11SurfacePresenter::Present() {
    if (SDL_RenderFlush(renderer_) != 0) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return false;
    const bool same = surface == surface_ && surface->pixels == pixels_ && surface->w == width_ &&
                      surface->h == height_ && surface->pitch == pitch_;
    if (!same && !WrapSurface(surface)) return false;
    if (!wrapped_) return false;
    xlib_->PutImage(xlib_->display, xlib_->window, xlib_->gc, xlib_->image, 0, 0, 0, 0,
                    static_cast<unsigned>(width_), static_cast<unsigned>(height_));
    xlib_->Flush(xlib_->display);
    return true;
}

#else  // no X11 in this SDL

struct X11SurfacePresenter::Xlib {};

std::unique_ptr<X11SurfacePresenter> X11SurfacePresenter::Open(SDL_Window*, SDL_Renderer*) { return nullptr; }
X11SurfacePresenter::~X11SurfacePresenter() = default;
bool X11SurfacePresenter::Present() { return false; }

#endif

}  // namespace backend
