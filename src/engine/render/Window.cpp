/*
 * Owns the SDL video subsystem, the window and its GL context, and paces the frames. Open builds
 * these in order and Close undoes them in reverse, also after a partly failed Open. While the
 * window is open, PollEvents passes each SDL event through Deliver, which updates the focus and
 * minimised flags before calling the callback. Present swaps the buffers and then sleeps until the
 * deadline kept in nextFrame.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

Window::~Window() { Close(); }

bool Window::Open(const Options& options) {
    if (window) {
        Log::Warning("Window.Open: the window is already open");
        return true;
    }
    if (options.Width <= 0 || options.Height <= 0) {
        Log::Error("Window.Open: size " + std::to_string(options.Width) + "x" +
                   std::to_string(options.Height) + " is not a window size");
        return false;
    }
    // Overriding, or SDL_VIDEODRIVER in the environment would win over the caller's choice.
    if (!options.VideoDriver.empty())
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, options.VideoDriver.c_str(),
                                SDL_HINT_OVERRIDE);
    bool started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    // The driver is chosen once video starts; a failed one must not stick to the next attempt.
    if (!options.VideoDriver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (!started) {
        Log::Error(
            std::string("Window: cannot start SDL video") +
            (options.VideoDriver.empty() ? "" : " with driver '" + options.VideoDriver + "'") +
            ": " + SDL_GetError());
        return false;
    }
    // Set only after a successful start, so that Close gives back exactly the one subsystem
    // reference taken here.
    ownsVideo = true;
    // Game controllers are the gamepad input's own: it starts their subsystem and opens each pad
    // as it is announced (the pads already there are announced too), and closes it on removal.
    videoDriver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";

    // With high DPI allowed, a 1280x720 window can have a 2560x1440 drawable on a display scaled
    // by 2.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.Fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    flags |= options.Hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;

    std::string failure;
    // With multisampling first, then without: some drivers offer no multisampled visual.
    std::vector<int> attempts{std::max(0, options.Multisamples)};
    // A request for 4 samples tries 4 and then 0; a request for 0 or less makes a single attempt.
    if (attempts[0] > 0) attempts.push_back(0);
    for (int samples : attempts) {
        // SDL reads these attributes when it creates the window and context, so they must be set
        // before both, and again for each attempt.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
        window = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, options.Width, options.Height, flags);
        if (!window) {
            failure = std::string("cannot create a ") + std::to_string(options.Width) + "x" +
                      std::to_string(options.Height) + " window: " + SDL_GetError();
            // Only the last attempt's reason is kept, and it is logged once after the loop if no
            // attempt worked.
            continue;
        }
        context = SDL_GL_CreateContext(window);
        if (context) {
            multisamples = samples;
            break;
        }
        failure = std::string("cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
        // The pixel format belongs to the window, so a retry with other sample settings needs a
        // new one.
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (!window || !context) {
        Log::Error("Window (" + videoDriver + "): " + failure);
        Close();
        return false;
    }
    // Comes after the context exists, because creating it also makes it current, and GL functions
    // are looked up for a current context.
    if (!Gl::Load()) {
        Close();
        return false;
    }
    const GLubyte* version = Gl::GetString(GL_VERSION);
    glVersion = version ? reinterpret_cast<const char*>(version) : "";
    fullscreen = options.Fullscreen;
    // Starts the flags afresh, as a window opened earlier by this object may have left them
    // changed.
    focused = true;
    minimised = false;
    // The swap interval applies to the current context, so this has to wait until one exists.
    SetVSync(options.VSync);
    if (options.FrameRateCap != 0)
        SetFrameRateCap(options.FrameRateCap);
    else
        frameRateCap = 0;
    // The first deadline counts from here, so time spent opening the window is not taken for a
    // late frame.
    nextFrame = std::chrono::steady_clock::now();
    return true;
}

// The context goes before its window, and both before the video subsystem. Each member is cleared
// as it is released, so a second call, such as the destructor's, does nothing.
void Window::Close() {
    if (context) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
    context = nullptr;
    if (window) SDL_DestroyWindow(window);
    window = nullptr;
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo = false;
}

void Window::PollEvents() {
    if (!window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) Deliver(event);
}

void Window::Deliver(const SDL_Event& event) {
    WindowEvent out;
    // Raw points at the local event in PollEvents, so it is valid only during the callback; a
    // listener that needs it later must copy the event.
    out.Raw = &event;
    switch (event.type) {
        case SDL_QUIT:
            out.Kind = WindowEventKind::Quit;
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    focused = true;
                    out.Kind = WindowEventKind::FocusGained;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    focused = false;
                    out.Kind = WindowEventKind::FocusLost;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised = true;
                    out.Kind = WindowEventKind::Minimised;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    // SDL also reports a restore when a maximised window returns to normal size.
                    // Without a minimise before it, the event goes out as Other.
                    if (!minimised) break;
                    minimised = false;
                    out.Kind = WindowEventKind::Restored;
                    break;
                // SDL sends this for every size change, including ones the program makes itself.
                // The event's own size is in screen units, so the drawable size is asked for
                // instead.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    out.Kind = WindowEventKind::Resized;
                    out.Width = DrawableWidth();
                    out.Height = DrawableHeight();
                    break;
                // Closing the last window makes SDL send SDL_QUIT as well, so a listener can get
                // Quit twice for one click.
                case SDL_WINDOWEVENT_CLOSE:
                    out.Kind = WindowEventKind::Quit;
                    break;
                default:
                    break;
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        case SDL_TEXTINPUT:
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEWHEEL:
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION:
        case SDL_CONTROLLERAXISMOTION:
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
        case SDL_CONTROLLERDEVICEREMOVED:
            out.Kind = WindowEventKind::Input;
            break;
        // Unlisted events keep the kind Other and still reach the callback.
        default:
            break;
    }
    if (onEvent) onEvent(out);
}

void Window::SetFullscreen(bool value) {
    if (!window) {
        Log::Warning("Window.SetFullscreen: no window is open");
        return;
    }
    // The flag changes only after SDL succeeds, so IsFullscreen keeps the old mode when the switch
    // fails.
    if (SDL_SetWindowFullscreen(window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("Window.SetFullscreen: ") + SDL_GetError());
        return;
    }
    fullscreen = value;
}

// VSync() reports what the driver accepted: a refused request to turn it on reads back as false.
// With no window the wish is only stored, and Open replaces it with its own option.
void Window::SetVSync(bool on) {
    vsync = on;
    if (!window) return;
    // Drivers without vsync (offscreen, some VMs) still get paced by the frame-rate cap.
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) vsync = false;
}

void Window::SetFrameRateCap(int framesPerSecond) {
    if (framesPerSecond != 0 && framesPerSecond != 30 && framesPerSecond != 60) {
        Log::Warning("Window.SetFrameRateCap: " + std::to_string(framesPerSecond) +
                     " is not 30 or 60; keeping " + std::to_string(frameRateCap));
        return;
    }
    frameRateCap = framesPerSecond;
}

void Window::Present() {
    if (!window) return;
    SDL_GL_SwapWindow(window);
    if (frameRateCap <= 0) return;
    using namespace std::chrono;
    // A cap of 60 gives about 16.7 ms a frame, and 30 gives about 33.3 ms.
    auto period = duration_cast<steady_clock::duration>(duration<double>(1.0 / frameRateCap));
    auto now = steady_clock::now();
    // Deadlines advance by whole periods rather than from the time of waking, so small oversleeps
    // do not add up.
    nextFrame += period;
    // After a long stall, start pacing afresh rather than rushing to catch up.
    if (nextFrame < now - period) nextFrame = now;
    if (nextFrame > now) std::this_thread::sleep_until(nextFrame);
}

int Window::Width() const {
    int w = 0;
    if (window) SDL_GetWindowSize(window, &w, nullptr);
    return w;
}
int Window::Height() const {
    int h = 0;
    if (window) SDL_GetWindowSize(window, nullptr, &h);
    return h;
}
int Window::DrawableWidth() const {
    int w = 0;
    if (window) SDL_GL_GetDrawableSize(window, &w, nullptr);
    return w;
}
int Window::DrawableHeight() const {
    int h = 0;
    if (window) SDL_GL_GetDrawableSize(window, nullptr, &h);
    return h;
}
