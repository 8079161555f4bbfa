// Shows the window surface that SDL's software renderer draws into on an X11 display, in place
// of SDL_RenderPresent. SDL puts the surface through shared memory and then waits for the server
// every frame, and the reply to that round trip costs the X libraries three heap allocations a
// frame. Here no frame waits on a reply: each frame is copied into a shared segment of our own
// and put from there, followed by a fill of a one-pixel pixmap in the same segment with the
// frame's number, which the server carries out only after it has read the frame; the next frame
// is copied in once that number shows. Where the server cannot share memory (a remote display,
// no MIT-SHM) the pixels go through the connection (XPutImage). Nothing is allocated once the
// segment is made. Open() gives null where SDL's presentation must stay (other video drivers or
// renderers, an OpenGL-backed surface, no libX11).
#pragma once

#include <SDL.h>

#include <memory>

namespace backend {

class X11SurfacePresenter {
public:
    /// A presenter for `window` drawn by `renderer`, or null when SDL's own presentation
    /// should be kept (the debug log says why).
    static std::unique_ptr<X11SurfacePresenter> Open(SDL_Window* window, SDL_Renderer* renderer);
    ~X11SurfacePresenter();
    X11SurfacePresenter(const X11SurfacePresenter&) = delete;
    X11SurfacePresenter& operator=(const X11SurfacePresenter&) = delete;

    /// Draws what the renderer has queued and shows the window's surface. False when this
    /// surface cannot be shown so (its format is not the window's): the caller presents it
    /// through SDL instead.
    bool Present();

private:
    struct Xlib;
    X11SurfacePresenter(std::unique_ptr<Xlib> xlib, SDL_Window* window, SDL_Renderer* renderer);
    /// Makes the image that `surface`'s frames are put from: over a new shared segment, or
    /// over the surface's own pixels; false when their format is not the window's.
    bool WrapSurface(SDL_Surface* surface);

    std::unique_ptr<Xlib> xlib_;
    SDL_Window* window_;
    SDL_Renderer* renderer_;
    // The surface the image was made for, as it was then: SDL makes a new surface (perhaps at
    // the same address) when the window is resized.
    const SDL_Surface* surface_ = nullptr;
    const void* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    bool wrapped_ = false;  // false: this surface is presented through SDL
};

}  // namespace backend
