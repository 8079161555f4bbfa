// The renderer a window draws with, chosen by what draws fastest: OpenGL where it runs on a GPU,
// SDL's software renderer where OpenGL would draw in software too (no GPU device, or Mesa's
// llvmpipe, softpipe or swrast), which costs less CPU a frame, a quarter of the memory and a
// fraction of the start. `--renderer` or SDL's own SDL_RENDER_DRIVER overrides the choice.
#pragma once

#include <SDL.h>

#include <string>

#include "platform/backend/app_host.h"

namespace backend {

struct WindowRenderer {
    SDL_Renderer* renderer = nullptr;  // null when none could be made
    std::string path;  // how the frames are drawn and reach the screen, and why, for the log
    bool vsync = false;  // presents in step with the display
};

/// Makes the window's renderer. `vsync`: an accelerated renderer is asked to present in step
/// with the display (a software one never is: SDL's says it does, but on X11 nothing waits,
/// and elsewhere SDL only sleeps whole milliseconds). Null renderer with `error` set when none
/// can be made.
WindowRenderer CreateWindowRenderer(SDL_Window* window, RendererChoice choice, bool vsync, std::string& error);

}  // namespace backend
