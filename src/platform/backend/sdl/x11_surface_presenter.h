// The surface that SDL's software renderer draws the window's frames in on an X11 display, and
// their presentation in place of SDL_RenderPresent. SDL puts its window surface through shared
// memory and then waits for the server every frame, and the reply to that round trip costs the
// X libraries three heap allocations a frame. Here the surface's pixels are a shared segment of
// our own, so a frame is put from where it was drawn, and no frame waits on a reply: each put is
// followed by a fill of a one-pixel pixmap in the same segment with the frame's number, which the
// server carries out only after it has read the frame, and the next frame is drawn once that
// number shows. Where the server cannot share memory (a remote display, no MIT-SHM) the surface
// is ordinary memory and its pixels go through the connection (XPutImage). Nothing is allocated
// once the surface is made. Open() gives null where SDL's presentation must stay (other video
// drivers, an OpenGL-backed window surface, no libX11, a window whose pixels are not 32 bits).
#pragma once

#include <SDL.h>

#include <memory>

namespace backend {

class X11SurfacePresenter {
public:
    /// A presenter for `window` with its first surface made, or null when SDL's own
    /// presentation should be kept (the debug log says why).
    static std::unique_ptr<X11SurfacePresenter> Open(SDL_Window* window);
    ~X11SurfacePresenter();
    X11SurfacePresenter(const X11SurfacePresenter&) = delete;
    X11SurfacePresenter& operator=(const X11SurfacePresenter&) = delete;

    /// The surface frames are drawn in, in the window's pixel format; a software renderer made
    /// for it (SDL_CreateSoftwareRenderer) draws the frames. Null after Remake failed.
    SDL_Surface* surface() const { return surface_; }
    /// Whether the surface has the window's size: after a resize it must be made again.
    bool Fits() const;
    /// Makes the surface again at the window's size, the old one gone: a renderer made for the
    /// old one must be destroyed first. False when no surface could be made.
    bool Remake();
    /// Waits until the server has read the last frame out of the surface, so that the next
    /// one can be drawn in it. If it has not after a long while, frames go by XPutImage from
    /// then on (the surface stays).
    void AwaitServer();
    /// Draws what `renderer` (made for surface()) has queued and shows the surface.
    void Present(SDL_Renderer* renderer);

private:
    struct Xlib;
    X11SurfacePresenter(std::unique_ptr<Xlib> xlib, SDL_Window* window);
    void ReleaseSurface();

    std::unique_ptr<Xlib> xlib_;
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;  // over the shared segment or over pixels_
    std::unique_ptr<Uint32[]> pixels_;  // the surface's when it is not shared
};

}  // namespace backend
