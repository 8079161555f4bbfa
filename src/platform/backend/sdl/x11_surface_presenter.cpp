#include "platform/backend/sdl/x11_surface_presenter.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <new>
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
// The order of a pixel's bytes in memory here, as Xlib names it.
constexpr int kNativeOrder = SDL_BYTEORDER == SDL_BIG_ENDIAN ? MSBFirst : LSBFirst;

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
    Visual* visual = nullptr;
    unsigned depth = 0;
    GC gc = nullptr;
    bool shmUsable = false;  // a local server that takes shared segments and pixmaps in them
    XImage* image = nullptr;  // over the shared segment, or over the presenter's own pixels

    // The shared segment: the frame, then a one-pixel pixmap that the server fills with the
    // number of each frame after it has read that frame out of the segment.
    XShmSegmentInfo segment{};
    bool attached = false;  // the server has the segment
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

    void ReleaseMarker() {
        if (marker) FreePixmap(display, marker);
        if (markerGc) FreeGC(display, markerGc);
        marker = 0;
        markerGc = nullptr;
        markerPixel = nullptr;
    }

    void ReleaseImage() {
        if (!image) return;
        image->data = nullptr;  // the pixels are the segment's or the presenter's
        XDestroyImage(image);
        image = nullptr;
    }

    /// The server lets go of the segment (this process keeps it), and the marker and image go.
    void Detach() {
        ReleaseMarker();
        ReleaseImage();
        if (attached) ShmDetach(display, &segment);
        attached = false;
    }

    void Release() {
        Detach();
        if (segment.shmaddr) {
            shmdt(segment.shmaddr);
            segment = {};
        }
    }

    /// A shared segment for a frame of `frameBytes` and the marker after it; false when the
    /// server will not attach it.
    bool MakeSegment(std::size_t frameBytes) {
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
        if (shared) marker = ShmCreatePixmap(display, window, segment.shmaddr + frameBytes, &segment, 1, 1, depth);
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
        attached = true;
        markerGc = CreateGC(display, marker, 0, nullptr);
        markerPixel = reinterpret_cast<std::uint32_t*>(segment.shmaddr + frameBytes);
        framesSent = 0;  // a new segment is all zeros, the marker too
        return true;
    }

    /// An image over `pixels` (words in this machine's byte order, which Xlib swaps where the
    /// server's differs), to be sent through the connection.
    XImage* PlainImage(char* pixels, int width, int height) {
        XImage* made = CreateImage(display, visual, depth, ZPixmap, 0, pixels, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 32, width * 4);
        if (made) made->byte_order = kNativeOrder;
        return made;
    }

    /// Frames go through the connection from now on, put from the pixels of the segment,
    /// which the server lets go of.
    void StopSharing(int width, int height) {
        Detach();
        shmUsable = false;
        image = PlainImage(segment.shmaddr, width, height);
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

std::unique_ptr<X11SurfacePresenter> X11SurfacePresenter::Open(SDL_Window* window) {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || SDL_strcmp(driver, "x11") != 0) return nullptr;
    // Asked to, SDL shows a window surface on X11 through an OpenGL texture: then its own
    // window surface is drawn in and presented.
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
    XWindowAttributes attributes;
    if (!xlib->GetWindowAttributes(xlib->display, xlib->window, &attributes)) return nullptr;
    xlib->visual = attributes.visual;
    xlib->depth = static_cast<unsigned>(attributes.depth);
    XGCValues values{};
    values.graphics_exposures = False;
    xlib->gc = xlib->CreateGC(xlib->display, xlib->window, GCGraphicsExposures, &values);
    if (!xlib->gc) return nullptr;
    xlib->shmUsable = xlib->SharedMemoryUsable();
    std::unique_ptr<X11SurfacePresenter> presenter(new X11SurfacePresenter(std::move(xlib), window));
    if (!presenter->Remake()) {
        engine::Debug::Log("Window: SDL presents the frames (the window's pixels are not 32-bit words SDL can draw)");
        return nullptr;
    }
    engine::Debug::Log(presenter->xlib_->attached
                           ? "Window: frames drawn in memory shared with the X server, shown without a round trip"
                           : "Window: frames shown on X11 by XPutImage, without a round trip");
    return presenter;
}

X11SurfacePresenter::X11SurfacePresenter(std::unique_ptr<Xlib> xlib, SDL_Window* window)
    : xlib_(std::move(xlib)), window_(window) {}

X11SurfacePresenter::~X11SurfacePresenter() { ReleaseSurface(); }

void X11SurfacePresenter::ReleaseSurface() {
    if (surface_) SDL_FreeSurface(surface_);  // made over pixels it does not own
    surface_ = nullptr;
    xlib_->Release();
    pixels_.reset();
}

bool X11SurfacePresenter::Fits() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);  // in pixels: SDL does not scale X11 windows
    return surface_ && surface_->w == width && surface_->h == height;
}

bool X11SurfacePresenter::Remake() {
    ReleaseSurface();
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    if (width <= 0 || height <= 0) return false;
    Xlib& x = *xlib_;
    const std::size_t words = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    char* pixels = nullptr;
    if (x.shmUsable && !x.MakeSegment(4 * words)) {
        engine::Debug::Log("Window: the X server did not take a shared segment; frames are sent by XPutImage");
        x.shmUsable = false;
    }
    if (x.attached) {
        x.image = x.ShmCreateImage(x.display, x.visual, x.depth, ZPixmap, x.segment.shmaddr, &x.segment,
                                   static_cast<unsigned>(width), static_cast<unsigned>(height));
        // The server reads the segment as it is, in its own byte order.
        if (x.image && x.image->bits_per_pixel == 32 && x.image->bytes_per_line == 4 * width &&
            x.image->byte_order == kNativeOrder) {
            pixels = x.segment.shmaddr;
        } else {
            x.Release();
        }
    }
    if (!pixels) {
        pixels_.reset(new (std::nothrow) Uint32[words]);
        if (pixels_) x.image = x.PlainImage(reinterpret_cast<char*>(pixels_.get()), width, height);
        if (!x.image || x.image->bits_per_pixel != 32) {
            ReleaseSurface();
            return false;
        }
        pixels = reinterpret_cast<char*>(pixels_.get());
    }
    const Uint32 format = SDL_MasksToPixelFormatEnum(32, static_cast<Uint32>(x.image->red_mask),
                                                     static_cast<Uint32>(x.image->green_mask),
                                                     static_cast<Uint32>(x.image->blue_mask), 0);
    if (format != SDL_PIXELFORMAT_UNKNOWN) {
        surface_ = SDL_CreateRGBSurfaceWithFormatFrom(pixels, width, height, 32, 4 * width, format);
    }
    if (!surface_) {
        ReleaseSurface();
        return false;
    }
    return true;
}

void X11SurfacePresenter::AwaitServer() {
    Xlib& x = *xlib_;
    if (!x.marker || x.WaitForServer()) return;
    engine::Debug::Log("Window: the X server is slow to read shared frames; they are sent by XPutImage now");
    x.StopSharing(surface_->w, surface_->h);
}

void X11SurfacePresenter::Present(SDL_Renderer* renderer) {
    SDL_RenderFlush(renderer);
    Xlib& x = *xlib_;
    if (!surface_ || !x.image) return;
    const auto width = static_cast<unsigned>(surface_->w), height = static_cast<unsigned>(surface_->h);
    if (x.marker) {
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
}

#else  // no X11 in this SDL

struct X11SurfacePresenter::Xlib {};

std::unique_ptr<X11SurfacePresenter> X11SurfacePresenter::Open(SDL_Window*) { return nullptr; }
X11SurfacePresenter::~X11SurfacePresenter() = default;
bool X11SurfacePresenter::Fits() const { return false; }
bool X11SurfacePresenter::Remake() { return false; }
void X11SurfacePresenter::AwaitServer() {}
void X11SurfacePresenter::Present(SDL_Renderer*) {}

#endif

}  // namespace backend
