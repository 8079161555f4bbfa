#include "platform/backend/sdl/x11_surface_presenter.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <type_traits>

// Before SDL_syswm.h, which brings Xlib's macros (None, Bool, Status, ...).
#include "platform/engine/core/debug_log.h"

#include <SDL_loadso.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/shm.h>
#endif

namespace backend {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {
// Room after the frame in the shared segment for the one-pixel marker pixmap.
constexpr std::size_t kMarkerBytes = 64;
// How long a frame waits for the server to have read the one before it before the presenter
// stops sharing memory with it.
constexpr auto kServerPatience = std::chrono::seconds(1);

bool serverRefused = false;
int NoteRefusal(Display*, XErrorEvent*) {
    serverRefused = true;
    return 0;
}
}  // namespace

// The Xlib and MIT-SHM functions the presenter calls, from the libraries SDL has already
// loaded: linking them would load them into headless runs too.
struct X11SurfacePresenter::Xlib {
    void* x11 = nullptr;
    void* xext = nullptr;
    decltype(&::XCreateGC) CreateGC = nullptr;
    decltype(&::XFreeGC) FreeGC = nullptr;
    decltype(&::XGetWindowAttributes) GetWindowAttributes = nullptr;
    decltype(&::XCreateImage) CreateImage = nullptr;
    decltype(&::XPutImage) PutImage = nullptr;
    decltype(&::XFlush) Flush = nullptr;
    decltype(&::XSync) Sync = nullptr;
    decltype(&::XSetErrorHandler) SetErrorHandler = nullptr;
    decltype(&::XSetForeground) SetForeground = nullptr;
    decltype(&::XFillRectangle) FillRectangle = nullptr;
    decltype(&::XFreePixmap) FreePixmap = nullptr;
    decltype(&::XDisplayString) DisplayString = nullptr;
    decltype(&::XShmQueryVersion) ShmQueryVersion = nullptr;
    decltype(&::XShmPixmapFormat) ShmPixmapFormat = nullptr;
    decltype(&::XShmAttach) ShmAttach = nullptr;
    decltype(&::XShmDetach) ShmDetach = nullptr;
    decltype(&::XShmCreateImage) ShmCreateImage = nullptr;
    decltype(&::XShmPutImage) ShmPutImage = nullptr;
    decltype(&::XShmCreatePixmap) ShmCreatePixmap = nullptr;

    Display* display = nullptr;
    ::Window window = 0;
    GC gc = nullptr;
    bool shmUsable = false;  // a local server that takes shared segments and pixmaps in them
    XImage* image = nullptr;  // over the surface's pixels, or over the shared segment

    // The shared segment: the frame, then a one-pixel pixmap that the server fills with the
    // number of each frame after it has read that frame out of the segment.
    XShmSegmentInfo segment{};
    Pixmap marker = 0;
    GC markerGc = nullptr;
    std::uint32_t* markerPixel = nullptr;
    std::uint32_t framesSent = 0;

    ~Xlib() {
        if (gc) FreeGC(display, gc);
        if (xext) SDL_UnloadObject(xext);
        if (x11) SDL_UnloadObject(x11);
    }

    /// Finds every function; false (and the reason in the debug log) when one is missing.
    /// Without MIT-SHM's library the frames are sent through the connection.
    bool Load() {
        x11 = SDL_LoadObject("libX11.so.6");
        if (!x11) {
            engine::Debug::Log("Window: SDL presents the frames (no libX11: {})", SDL_GetError());
            return false;
        }
        bool complete = true;
        const auto find = [&](void* library, auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(SDL_LoadFunction(library, name));
            complete = complete && function;
        };
        find(x11, CreateGC, "XCreateGC");
        find(x11, FreeGC, "XFreeGC");
        find(x11, GetWindowAttributes, "XGetWindowAttributes");
        find(x11, CreateImage, "XCreateImage");
        find(x11, PutImage, "XPutImage");
        find(x11, Flush, "XFlush");
        find(x11, Sync, "XSync");
        find(x11, SetErrorHandler, "XSetErrorHandler");
        find(x11, SetForeground, "XSetForeground");
        find(x11, FillRectangle, "XFillRectangle");
        find(x11, FreePixmap, "XFreePixmap");
        find(x11, DisplayString, "XDisplayString");
        if (!complete) {
            engine::Debug::Log("Window: SDL presents the frames (libX11 lacks a function: {})", SDL_GetError());
            return false;
        }
        xext = SDL_LoadObject("libXext.so.6");
        if (!xext) return true;
        find(xext, ShmQueryVersion, "XShmQueryVersion");
        find(xext, ShmPixmapFormat, "XShmPixmapFormat");
        find(xext, ShmAttach, "XShmAttach");
        find(xext, ShmDetach, "XShmDetach");
        find(xext, ShmCreateImage, "XShmCreateImage");
        find(xext, ShmPutImage, "XShmPutImage");
        find(xext, ShmCreatePixmap, "XShmCreatePixmap");
        if (!complete) {
            SDL_UnloadObject(xext);
            xext = nullptr;
        }
        return true;
    }

    /// Whether the server can read frames out of shared memory: it runs on this machine (a
    /// segment's number means nothing elsewhere) and offers MIT-SHM with pixmaps.
    bool SharedMemoryUsable() {
        if (!xext) return false;
        const char* name = DisplayString(display);
        if (!name || (name[0] != ':' && SDL_strncmp(name, "unix:", 5) != 0)) return false;
        int major = 0, minor = 0;
        Bool pixmaps = False;
        return ShmQueryVersion(display, &major, &minor, &pixmaps) && pixmaps && ShmPixmapFormat(display) == ZPixmap;
    }

    void ReleaseImage() {
        if (marker) FreePixmap(display, marker);
        if (markerGc) FreeGC(display, markerGc);
        marker = 0;
        markerGc = nullptr;
        markerPixel = nullptr;
        if (image) {
            image->data = nullptr;  // the pixels are SDL's or the segment's
            XDestroyImage(image);
            image = nullptr;
        }
        if (segment.shmaddr) {
            ShmDetach(display, &segment);
            shmdt(segment.shmaddr);
            segment = {};
        }
    }

    /// A shared segment for frames of `surface`'s size and the marker after it; false when the
    /// server will not attach it.
    bool MakeSegment(const SDL_Surface& surface, const XWindowAttributes& attributes) {
        const std::size_t frameBytes = static_cast<std::size_t>(surface.pitch) * static_cast<std::size_t>(surface.h);
        const int id = shmget(IPC_PRIVATE, frameBytes + kMarkerBytes, IPC_CREAT | 0600);
        if (id < 0) return false;
        void* address = shmat(id, nullptr, 0);
        if (address == reinterpret_cast<void*>(-1)) {
            shmctl(id, IPC_RMID, nullptr);
            return false;
        }
        segment.shmid = id;
        segment.shmaddr = static_cast<char*>(address);
        segment.readOnly = False;
        // A refusal comes back as an X error, which would otherwise end the program.
        serverRefused = false;
        const auto previous = SetErrorHandler(NoteRefusal);
        bool shared = ShmAttach(display, &segment);
        if (shared) {
            marker = ShmCreatePixmap(display, window, segment.shmaddr + frameBytes, &segment, 1, 1,
                                     static_cast<unsigned>(attributes.depth));
        }
        Sync(display, False);
        shared = shared && marker && !serverRefused;
        if (!shared) {  // undone under the same watch: what was refused gives an error again
            if (marker) FreePixmap(display, marker);
            ShmDetach(display, &segment);
            Sync(display, False);
        }
        SetErrorHandler(previous);
        shmctl(id, IPC_RMID, nullptr);  // freed once the server and this process have let go
        if (!shared) {
            marker = 0;
            shmdt(segment.shmaddr);
            segment = {};
            return false;
        }
        markerGc = CreateGC(display, marker, 0, nullptr);
        markerPixel = reinterpret_cast<std::uint32_t*>(segment.shmaddr + frameBytes);
        framesSent = 0;  // a new segment is all zeros, the marker too
        return true;
    }

    /// Waits until the server has read the last frame out of the segment; false when it has
    /// not after a long while.
    bool WaitForServer() const {
        const std::atomic_ref<std::uint32_t> shown(*markerPixel);
        const auto giveUp = std::chrono::steady_clock::now() + kServerPatience;
        while ((shown.load(std::memory_order_acquire) & 0xFFFFFF) != (framesSent & 0xFFFFFF)) {
            if (std::chrono::steady_clock::now() > giveUp) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        return true;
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
    xlib->shmUsable = xlib->SharedMemoryUsable();
    engine::Debug::Log(xlib->shmUsable ? "Window: frames shown on X11 through shared memory, without a round trip"
                                       : "Window: frames shown on X11 by XPutImage, without a round trip");
    return std::unique_ptr<X11SurfacePresenter>(new X11SurfacePresenter(std::move(xlib), window, renderer));
}

X11SurfacePresenter::X11SurfacePresenter(std::unique_ptr<Xlib> xlib, SDL_Window* window, SDL_Renderer* renderer)
    : xlib_(std::move(xlib)), window_(window), renderer_(renderer) {}

X11SurfacePresenter::~X11SurfacePresenter() { xlib_->ReleaseImage(); }

bool X11SurfacePresenter::WrapSurface(SDL_Surface* surface) {
    xlib_->ReleaseImage();
    surface_ = surface;
    pixels_ = surface->pixels;
    width_ = surface->w;
    height_ = surface->h;
    pitch_ = surface->pitch;
    wrapped_ = false;

    XWindowAttributes attributes;
    if (!xlib_->GetWindowAttributes(xlib_->display, xlib_->window, &attributes)) return false;
    const SDL_PixelFormat& format = *surface->format;
    const auto matches = [&](const XImage& image) {
        return image.bits_per_pixel == format.BitsPerPixel && image.bytes_per_line == surface->pitch &&
               image.red_mask == format.Rmask && image.green_mask == format.Gmask && image.blue_mask == format.Bmask;
    };
    const int nativeOrder = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;
    if (xlib_->shmUsable && format.BitsPerPixel == 32 && xlib_->MakeSegment(*surface, attributes)) {
        xlib_->image = xlib_->ShmCreateImage(xlib_->display, attributes.visual, static_cast<unsigned>(attributes.depth),
                                             ZPixmap, xlib_->segment.shmaddr, &xlib_->segment,
                                             static_cast<unsigned>(surface->w), static_cast<unsigned>(surface->h));
        // The server reads the segment as it is, in its own byte order.
        if (xlib_->image && matches(*xlib_->image) && xlib_->image->byte_order == nativeOrder) return wrapped_ = true;
        xlib_->ReleaseImage();
    }
    xlib_->image = xlib_->CreateImage(xlib_->display, attributes.visual, static_cast<unsigned>(attributes.depth),
                                      ZPixmap, 0, static_cast<char*>(surface->pixels),
                                      static_cast<unsigned>(surface->w), static_cast<unsigned>(surface->h), 32,
                                      surface->pitch);
    if (!xlib_->image) return false;
    // SDL's pixels are words in this machine's byte order; Xlib swaps them if the server's differs.
    xlib_->image->byte_order = nativeOrder;
    wrapped_ = matches(*xlib_->image);
    if (!wrapped_) {
        engine::Debug::Log("Window: SDL presents the frames (its surface, {}, is not in the window's format)",
                           SDL_GetPixelFormatName(format.format));
        xlib_->ReleaseImage();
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
    Xlib& x = *xlib_;
    if (x.segment.shmaddr && !x.WaitForServer()) {
        engine::Debug::Log("Window: the X server is slow to read shared frames; they are sent by XPutImage now");
        x.shmUsable = false;
        if (!WrapSurface(surface)) return false;
    }
    const auto width = static_cast<unsigned>(width_), height = static_cast<unsigned>(height_);
    if (x.segment.shmaddr) {
        std::memcpy(x.segment.shmaddr, surface->pixels, static_cast<std::size_t>(pitch_) * height);
        x.ShmPutImage(x.display, x.window, x.gc, x.image, 0, 0, 0, 0, width, height, False);
        // Requests are carried out in order: the marker shows this frame's number once the
        // server has read the frame.
        ++x.framesSent;
        x.SetForeground(x.display, x.markerGc, x.framesSent & 0xFFFFFF);
        x.FillRectangle(x.display, x.marker, x.markerGc, 0, 0, 1, 1);
    } else {
        x.PutImage(x.display, x.window, x.gc, x.image, 0, 0, 0, 0, width, height);
    }
    x.Flush(x.display);
    return true;
}

#else  // no X11 in this SDL

struct X11SurfacePresenter::Xlib {};

std::unique_ptr<X11SurfacePresenter> X11SurfacePresenter::Open(SDL_Window*, SDL_Renderer*) { return nullptr; }
X11SurfacePresenter::~X11SurfacePresenter() = default;
bool X11SurfacePresenter::Present() { return false; }

#endif

}  // namespace backend
