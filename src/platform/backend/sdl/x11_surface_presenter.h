// Shows the window surface that SDL's software renderer draws into on an X11 display, in place
// of SDL_RenderPresent. SDL sends the surface through shared memory and then waits for the
// server every frame, and the reply to that round trip costs the X libraries three heap
// allocations a frame; here the pixels are copied into the connection (XPutImage) and the
// request flushed, so nothing waits on the server and nothing is allocated once the image
// is made. Used only when the window is shown through SDL's X11 framebuffer; Open() gives
// null anywhere else (other video drivers or renderers, an OpenGL-backed surface, no libX11).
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
    /// Makes the image that wraps `surface`'s pixels; false when their format does not match
    /// the window's visual.
    bool WrapSurface(SDL_Surface* surface);
    void ReleaseImage();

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
