#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

class RoutineRunner;
class TweenManager;
namespace Rx {
class TimerScheduler;
}

// The hooks other engine facilities attach to the frame (see DESIGN.md "The frame").
namespace HookOrder {
inline constexpr int Navigation = -100;
inline constexpr int Contacts = 100;
}  // namespace HookOrder

enum class FrameStage {
    PlatformEvents,  // 2: window, input, pause/focus/quit
    SceneLoading,    // 3
    Simulation,      // 4: navigation agents move, trigger contacts
    Render,          // 9: render and mix audio (windowed only)
};

// The running game: the world, game time, the shared random generator, routines, tweens and
// stream timers, and the frame that drives them. One application is current at a time; the
// static accessors (Time, Random, World::Current, ...) read it.
class Application {
public:
    struct Options {
        float fixedDeltaTime = 1.0f / 60.0f;
        uint32_t seed = 1;
        const IClock* clock = nullptr;  // the system clock when null
    };

    Application();
    explicit Application(const Options& options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    static Application* Current() { return current; }

    World& GetWorld() { return world; }
    TimeState& GetTime() { return time; }
    RandomGenerator& GetRandom() { return random; }
    RoutineRunner& Routines() { return *routines; }
    TweenManager& Tweens() { return *tweens; }
    Rx::TimerScheduler& Timers() { return *timers; }
    float FixedDeltaTime() const { return fixedDeltaTime; }
    void SetFixedDeltaTime(float delta) { fixedDeltaTime = delta; }

    // One frame with the given real delta (the fixed delta when omitted).
    void Frame(float unscaledDelta);
    void Frame() { Frame(fixedDeltaTime); }
    // The headless driver: fixed-delta frames until `seconds` of game time have passed or a quit
    // was requested. Returns the number of frames run.
    int64_t RunFor(double seconds);
    // Whether a fixed-delta frame still fits before `endSeconds` of game time.
    bool NextFrameEndsBy(double endSeconds) const;

    using HookId = int;
    // Hooks of one stage run by ascending order, then in the order they were added: within the
    // simulation step agents move (HookOrder::Navigation) before contacts are found
    // (HookOrder::Contacts), whichever was created first.
    HookId AddHook(FrameStage stage, std::function<void()> hook, int order = 0);
    void RemoveHook(HookId id);

    // Delivered to every enabled component of an active object.
    void SetPaused(bool paused);
    void SetFocused(bool focused);
    bool IsPaused() const { return paused; }
    bool IsFocused() const { return focused; }
    // Asks the driver to stop after the current frame (the game's own quit button).
    static void RequestQuit();
    bool QuitRequested() const { return quitRequested; }
    // Delivers the quit call once; later calls do nothing. The world stays as it is, so callers
    // may read it afterwards; the destructor tears it down.
    void Quit();
    bool IsQuitting() const { return quitting; }

private:
    void RunHooks(FrameStage stage);

    static inline Application* current = nullptr;
    Application* previous = nullptr;
    TimeState time;
    RandomGenerator random;
    World world;
    std::unique_ptr<RoutineRunner> routines;
    std::unique_ptr<TweenManager> tweens;
    std::unique_ptr<Rx::TimerScheduler> timers;
    struct Hook {
        HookId id;
        FrameStage stage;
        int order;
        std::function<void()> fn;
        bool removed;
    };
    void InsertHook(Hook entry);
    std::vector<Hook> hooks;
    std::vector<Hook> pendingHooks;
    int runningHooks = 0;
    HookId nextHookId = 1;
    float fixedDeltaTime;
    bool paused = false;
    bool focused = true;
    bool quitRequested = false;
    bool quitting = false;
};
