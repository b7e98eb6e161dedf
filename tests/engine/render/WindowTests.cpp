/*
 * Opens hidden windows through Window and checks what it reports: context version, size, frame
 * cap, refused options and the events it hands on. Where no OpenGL window can be opened, the
 * checks that need one are skipped; refusals are checked through the return value and the captured
 * log. For events, the SDL queue is filled by hand and PollEvents turns its contents into callback
 * calls.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/render/Window.h"

namespace {

TEST(Window, OpensWithAnOpenGl33CoreContext) {
    Window window;
    Window::Options options = TestWindowOptions(320, 180);
    bool opened = window.Open(options);
    SKIP_WITHOUT_GL(opened, options);
    EXPECT_TRUE(window.IsOpen());
    EXPECT_EQ(window.VideoDriver(), options.VideoDriver);
    int major = 0, minor = 0;
    ASSERT_EQ(std::sscanf(window.GlVersion().c_str(), "%d.%d", &major, &minor), 2)
        << window.GlVersion();
    // Folds the version into one number, so 3.3 gives 33 and 4.0 gives 40, and a higher major
    // passes whatever its minor.
    EXPECT_GE(major * 10 + minor, 33) << window.GlVersion();
    EXPECT_EQ(window.Width(), 320);
    EXPECT_EQ(window.Height(), 180);
    EXPECT_GE(window.DrawableWidth(), 320);
    EXPECT_TRUE(window.Multisamples() == 4 || window.Multisamples() == 0);

    // Capturing starts after Open, so lines logged while opening are not counted. The refused 45
    // leaves the cap at the 0 set by TestWindowOptions.
    Log::Capture log;
    window.SetFrameRateCap(45);
    EXPECT_EQ(window.FrameRateCap(), 0);
    window.SetFrameRateCap(30);
    EXPECT_EQ(window.FrameRateCap(), 30);
    EXPECT_EQ(log.Lines().size(), 1u);
    window.Close();
    EXPECT_FALSE(window.IsOpen());
}

TEST(Window, AnUnusableDriverGivesOneMessageAndFalse) {
    Window window;
    Window::Options options = TestWindowOptions();
    options.VideoDriver = "no-such-driver";
    Log::Capture log;
    EXPECT_FALSE(window.Open(options));
    EXPECT_FALSE(window.IsOpen());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no-such-driver"));

    // Nor does the failed driver stick to the next attempt.
    Window second;
    Window::Options good = TestWindowOptions();
    bool opened = second.Open(good);
    SKIP_WITHOUT_GL(opened, good);
    EXPECT_TRUE(second.IsOpen());
}

TEST(Window, RefusesAnEmptySize) {
    Window window;
    // One empty side is enough for a refusal; the height here is valid.
    Window::Options options = TestWindowOptions(0, 100);
    Log::Capture log;
    EXPECT_FALSE(window.Open(options));
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(Window, DeliversLifecycleAndRawInputEvents) {
    Window window;
    Window::Options options = TestWindowOptions();
    bool opened = window.Open(options);
    SKIP_WITHOUT_GL(opened, options);
    std::vector<WindowEventKind> kinds;
    Uint32 lastRawType = 0;
    window.SetEventCallback([&](const WindowEvent& e) {
        if (e.Kind == WindowEventKind::Other) return;
        kinds.push_back(e.Kind);
        lastRawType = e.Raw->type;
    });
    window.PollEvents();  // whatever the driver queued on opening
    kinds.clear();

    auto pushWindowEvent = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        // SDL_PushEvent copies the event, so this local may go out of scope before PollEvents
        // runs.
        e.window.windowID = SDL_GetWindowID(window.Handle());
        SDL_PushEvent(&e);
    };
    pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window.PollEvents();

    std::vector<WindowEventKind> expected{WindowEventKind::FocusLost, WindowEventKind::Minimised,
                                          WindowEventKind::Restored, WindowEventKind::Input,
                                          WindowEventKind::Quit};
    EXPECT_EQ(kinds, expected);
    // Quit was pushed last, so its type remains, which shows that Raw carries the SDL event behind
    // each kind.
    EXPECT_EQ(lastRawType, Uint32(SDL_QUIT));
    EXPECT_FALSE(window.HasFocus());
    // The restore undoes the minimise, but no focus gain follows the loss, so HasFocus stays
    // false.
    EXPECT_FALSE(window.IsMinimised());
}

}  // namespace
