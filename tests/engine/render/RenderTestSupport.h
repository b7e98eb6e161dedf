#pragma once

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

#include "engine/render/Window.h"

// Window options for tests: small, hidden, unpaced, on the driver the test command chose
// (x11 under Xvfb) or else the offscreen EGL driver, which needs no display at all.
inline Window::Options TestWindowOptions(int width = 320, int height = 180) {
    Window::Options options;
    options.Width = width;
    options.Height = height;
    options.Hidden = true;
    options.VSync = false;
    options.FrameRateCap = 0;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    options.VideoDriver = driver && *driver ? driver : "offscreen";
    return options;
}

#define SKIP_WITHOUT_GL(opened, options)                                              \
    if (!(opened))                                                                    \
    GTEST_SKIP() << "no OpenGL 3.3 window on video driver '" << (options).VideoDriver \
                 << "' here (needs libegl-mesa0 for offscreen, or Xvfb with SDL_VIDEODRIVER=x11)"

// A left-button mouse event at a window point (pixels from the top-left) as SDL reports it:
// a press, a release, or a move with the button held.
inline SDL_Event MouseEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    return e;
}
