#include "engine/runtime/Application.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/rx/TimerScheduler.h"
#include "engine/tween/TweenManager.h"

Application::Application() : Application(Options{}) {}

Application::Application(const Options& options)
    : previous(current),
      random(options.seed),
      routines(std::make_unique<RoutineRunner>()),
      tweens(std::make_unique<TweenManager>()),
      timers(std::make_unique<Rx::TimerScheduler>()),
      fixedDeltaTime(options.fixedDeltaTime > 0.0f ? options.fixedDeltaTime : 1.0f / 60.0f) {
    current = this;
    Time::Install(&time);
    Random::Install(&random);
    Clock::Install(options.clock);
    RoutineRunner::Install(routines.get());
    TweenManager::Install(tweens.get());
    Rx::TimerScheduler::Install(timers.get());
    world.AddHostObserver(routines.get());
}

Application::~Application() {
    // Kill callbacks may still reach components, so tweens go first; then the world, while the
    // services its components call on still exist; then whatever its teardown started.
    tweens->KillAll(false);
    world.Clear();
    tweens->KillAll(false);
    routines->Clear();
    world.RemoveHostObserver(routines.get());
    Rx::TimerScheduler::Install(nullptr);
    TweenManager::Install(nullptr);
    RoutineRunner::Install(nullptr);
    Clock::Install(nullptr);
    Random::Install(nullptr);
    Time::Install(nullptr);
    current = previous;
    if (previous) {
        Time::Install(&previous->time);
        Random::Install(&previous->random);
        RoutineRunner::Install(previous->routines.get());
        TweenManager::Install(previous->tweens.get());
        Rx::TimerScheduler::Install(previous->timers.get());
    }
}

void Application::Frame(float unscaledDelta) {
    time.Advance(unscaledDelta);  // 1
    // Stream timers fire as soon as the clock moves, so every value published during the frame
    // is stamped with this frame's time.
    timers->Advance(time.time, time.unscaledTime);
    RunHooks(FrameStage::PlatformEvents);  // 2
    RunHooks(FrameStage::SceneLoading);    // 3
    RunHooks(FrameStage::Simulation);      // 4
    world.RunStartAndUpdate();             // 5
    routines->Advance();                   // 6
    tweens->Advance(time.deltaTime, time.unscaledDeltaTime);
    world.RunLateUpdate();            // 7
    world.FlushDestroyed(time.time);  // 8
    RunHooks(FrameStage::Render);     // 9
}

int64_t Application::RunFor(double seconds) {
    int64_t frames = 0;
    const double end = time.time + seconds;
    while (!quitRequested && NextFrameEndsBy(end)) {
        Frame(fixedDeltaTime);
        ++frames;
    }
    return frames;
}

bool Application::NextFrameEndsBy(double endSeconds) const {
    // Half a frame of tolerance, so that 60 frames of 1/60 s make one second despite rounding.
    return time.time + double(fixedDeltaTime) * time.timeScale * 0.5 < endSeconds;
}

Application::HookId Application::AddHook(FrameStage stage, std::function<void()> hook, int order) {
    HookId id = nextHookId++;
    Hook entry{id, stage, order, std::move(hook), false};
    // While a stage runs, the list must not move under the hook being called; a hook added then
    // joins once the stage is over and runs from the next frame on.
    if (runningHooks > 0)
        pendingHooks.push_back(std::move(entry));
    else
        InsertHook(std::move(entry));
    return id;
}

void Application::InsertHook(Hook entry) {
    auto at = std::upper_bound(hooks.begin(), hooks.end(), entry.order,
                               [](int o, const Hook& h) { return o < h.order; });
    hooks.insert(at, std::move(entry));
}

void Application::RemoveHook(HookId id) {
    std::erase_if(pendingHooks, [id](const Hook& h) { return h.id == id; });
    for (Hook& h : hooks)
        if (h.id == id) h.removed = true;  // erased once no stage is running
    if (runningHooks == 0) std::erase_if(hooks, [](const Hook& h) { return h.removed; });
}

void Application::RunHooks(FrameStage stage) {
    ++runningHooks;
    for (Hook& h : hooks)
        if (h.stage == stage && !h.removed) h.fn();
    --runningHooks;
    if (runningHooks > 0) return;
    std::erase_if(hooks, [](const Hook& h) { return h.removed; });
    for (Hook& h : pendingHooks) InsertHook(std::move(h));
    pendingHooks.clear();
}

void Application::SetPaused(bool value) {
    if (paused == value) return;
    paused = value;
    world.ForEachActiveComponent([value](Component* c) { c->OnApplicationPause(value); });
}

void Application::SetFocused(bool value) {
    if (focused == value) return;
    focused = value;
    world.ForEachActiveComponent([value](Component* c) { c->OnApplicationFocus(value); });
}

void Application::RequestQuit() {
    if (current) current->quitRequested = true;
}

void Application::Quit() {
    if (quitting) return;
    quitting = true;
    quitRequested = true;
    world.ForEachActiveComponent([](Component* c) { c->OnApplicationQuit(); });
}
