#pragma once

#include <chrono>
#include <functional>
#include <string>

union SDL_Event;
struct SDL_Window;

enum class WindowEventKind {
    Quit,
    FocusGained,
    FocusLost,
    Minimised,
    Restored,
    Resized,  // Width and Height hold the new drawable size in pixels
    Input,    // keyboard, mouse, touch, controller: read Raw
    Other,
};

// Everything SDL reports comes through; Raw is the SDL event for the input layer to decode.
struct WindowEvent {
    WindowEventKind Kind = WindowEventKind::Other;
    int Width = 0;
    int Height = 0;
    const SDL_Event* Raw = nullptr;
};

// The game's window with an OpenGL 3.3 core context (SDL2). High-DPI aware: the drawable size in
// pixels can exceed the window size in screen units.
class Window {
public:
    struct Options {
        std::string Title = "Menagerie";
        int Width = 1280;
        int Height = 720;
        bool Resizable = true;
        bool Fullscreen = false;
        bool VSync = true;
        int FrameRateCap = 60;  // 60 or 30; 0 leaves pacing to vsync alone
        int Multisamples = 4;   // dropped to none when the driver refuses
        bool Hidden = false;    // for tests that only read pixels back
        // SDL's video driver by name ("x11", "wayland", "offscreen"); empty lets SDL choose.
        std::string VideoDriver;
    };

    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Opens the window and makes its context current. On failure logs one line saying why and
    // returns false, leaving nothing open.
    bool Open(const Options& options);
    void Close();
    bool IsOpen() const { return window != nullptr; }

    using EventCallback = std::function<void(const WindowEvent&)>;
    void SetEventCallback(EventCallback callback) { onEvent = std::move(callback); }
    // Delivers every pending event to the callback.
    void PollEvents();

    void SetFullscreen(bool fullscreen);
    bool IsFullscreen() const { return fullscreen; }
    void SetVSync(bool on);
    bool VSync() const { return vsync; }
    // 60 or 30 frames a second; anything else is refused with a warning (0 turns the cap off).
    void SetFrameRateCap(int framesPerSecond);
    int FrameRateCap() const { return frameRateCap; }

    // Shows the frame, then waits out the rest of the frame-rate cap.
    void Present();

    int Width() const;  // screen units
    int Height() const;
    int DrawableWidth() const;  // pixels
    int DrawableHeight() const;
    bool IsMinimised() const { return minimised; }
    bool HasFocus() const { return focused; }
    int Multisamples() const { return multisamples; }
    const std::string& GlVersion() const { return glVersion; }
    const std::string& VideoDriver() const { return videoDriver; }
    SDL_Window* Handle() const { return window; }

private:
    void Deliver(const SDL_Event& event);

    SDL_Window* window = nullptr;
    void* context = nullptr;
    EventCallback onEvent;
    std::string glVersion;
    std::string videoDriver;
    std::chrono::steady_clock::time_point nextFrame{};
    int frameRateCap = 60;
    int multisamples = 0;
    bool fullscreen = false;
    bool vsync = true;
    bool minimised = false;
    bool focused = true;
    bool ownsVideo = false;
};
