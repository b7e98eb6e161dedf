#pragma once

#include <cstdint>
#include <memory>
#include <utility>

// What a component keeps of the routines it starts: the handles, without the coroutine machinery
// (engine/routine/Routine.h) that only the files writing routines need.

class Component;
class Routine;
struct RoutineTask;

// Which stop rules a routine follows. Engine routines stop when their host's object becomes
// inactive or the host is destroyed (switching the host off leaves them running); scheduler
// routines (RoutineScheduler) stop only with their host's destruction or on request, and
// Routines::StopAll leaves them alone.
enum class RoutineGroup : uint8_t { Engine, Scheduler };

// Names one started routine. Empty handles and handles of finished routines are not running;
// stopping them does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }

private:
    friend class RoutineRunner;
    explicit RoutineHandle(std::weak_ptr<RoutineTask> t) : task(std::move(t)) {}
    std::weak_ptr<RoutineTask> task;
};

// A slot that holds at most one running routine: starting a new one stops the old one.
class RoutineSlot {
public:
    void Start(Component* host, Routine routine, RoutineGroup group = RoutineGroup::Scheduler);
    void Stop() { handle.Stop(); }
    bool IsRunning() const { return handle.IsRunning(); }
    const RoutineHandle& Handle() const { return handle; }

private:
    RoutineHandle handle;
};
