#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/routine/Routine.h"

struct RoutineTask {
    Routine::Handle root;
    std::coroutine_handle<> leaf;
    Component* host = nullptr;
    Ref<Component> hostRef;
    RoutineGroup group = RoutineGroup::Engine;
    RoutineWait wait = RoutineWait::None;
    double until = 0.0;
    int64_t frame = 0;
    std::function<bool()> condition;
    int running = 0;
    bool stopped = false;
    bool done = false;
};

// Runs every routine of the application. Step 6 of the frame calls Advance. It watches the world
// it runs in for hosts that go inactive or away.
class RoutineRunner final : public IComponentHostObserver {
public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    static RoutineRunner& Current() { return current ? *current : Fallback(); }
    static RoutineRunner& Fallback();
    static void Install(RoutineRunner* runner);

    RoutineHandle Start(Component* host, Routine routine,
                        RoutineGroup group = RoutineGroup::Engine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component* host, RoutineGroup group);
    // Host's object inactive: engine routines end. Host destroyed: every routine ends.
    void OnHostDeactivated(const Component* host) override { StopAll(host, RoutineGroup::Engine); }
    void OnHostDestroyed(const Component* host) override;
    void Advance();
    // Ends every routine at once (shutdown).
    void Clear();

    size_t RunningCount() const;

private:
    friend class RoutineHandle;
    void StopTask(RoutineTask& task);
    void Resume(RoutineTask& task);
    bool Ready(const RoutineTask& task) const;
    void Finish(RoutineTask& task);

    std::vector<std::shared_ptr<RoutineTask>> tasks;
    size_t finished = 0;
    static inline RoutineRunner* current = nullptr;
};

// Routines run on a component: they stop when its object becomes inactive or it is destroyed, not
// when it is switched off, so a switched-off component on an active object can start one. The
// routine runs at once up to its first wait.
namespace Routines {
RoutineHandle Start(Component* host, Routine routine);
void Stop(const RoutineHandle& handle);
// The host's engine routines; its scheduler routines keep running.
void StopAll(const Component* host);
}  // namespace Routines

// The scheduler beside the engine's routines: handles that can be kept, replaced and stopped,
// hosted by a component but independent of its enable state.
class RoutineScheduler {
public:
    static RoutineHandle Run(Component* host, Routine routine) {
        return RoutineRunner::Current().Start(host, std::move(routine), RoutineGroup::Scheduler);
    }
    static void Stop(const RoutineHandle& handle) { RoutineRunner::Current().Stop(handle); }
    static void StopAll(const Component* host) {
        RoutineRunner::Current().StopAll(host, RoutineGroup::Scheduler);
    }
};
