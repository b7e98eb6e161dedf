/*
 * Runs coroutine routines from their first step to the destruction of their frames. Start takes a
 * step at once; each awaiter then records in the shared RoutineTask which frame is suspended and
 * what it waits for, and Advance resumes that leaf when Ready says so. Awaiting a nested routine
 * moves the leaf down to it, and its end moves the leaf back up. A stop only marks a task while
 * its code is on the stack; Finish destroys the frames once the running count is zero. Finished
 * tasks stay listed with a null root until Advance sweeps them.
 */
#include "engine/routine/RoutineRunner.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = other.handle;
        other.handle = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

// The nested routine inherits the parent's task and remembers the parent as its continuation.
// Returning its handle starts it immediately, within the same Resume call.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().task;
    // A stopped routine takes no further steps; the runner ends it once it is back.
    if (task && task->stopped) return std::noop_coroutine();
    handle.promise().task = task;
    handle.promise().continuation = parent;
    if (task) task->leaf = handle;
    return handle;
}

// A finished nested routine passes control straight back to its caller, so the caller goes on in
// the same frame instead of waiting for the next Advance.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle finished) noexcept {
    promise_type& p = finished.promise();
    // Stopped from inside: the caller stays where it is and the runner ends it.
    if (p.task && p.task->stopped) return std::noop_coroutine();
    if (p.continuation) {
        if (p.task) p.task->leaf = p.continuation;
        return p.continuation;
    }
    // With no continuation this is the root, so the whole task is over. Resume sees the flag when
    // control returns and calls Finish; the frame cannot be destroyed from here.
    if (p.task) p.task->done = true;
    return std::noop_coroutine();
}

namespace {
// Records the innermost frame as the one to resume. The frame number makes even a zero-second wait
// last until a later frame: one begun in frame 10 resumes in frame 11 at the earliest.
void SetWait(Routine::Handle h, RoutineWait wait, double until) {
    RoutineTask* task = h.promise().task;
    if (!task) return;
    task->leaf = h;
    task->wait = wait;
    task->until = until;
    task->frame = Time::FrameCount();
}
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, RoutineWait::NextFrame, 0);
}
void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    // The deadline is absolute: waiting 0.5 from 2.0 sets 2.5, and the first Advance at or past
    // 2.5 resumes the routine.
    SetWait(h, RoutineWait::Seconds, Time::Seconds() + seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, RoutineWait::UnscaledSeconds, Time::UnscaledSeconds() + seconds);
}
void WaitUntil::await_suspend(Routine::Handle h) noexcept {
    SetWait(h, RoutineWait::Until, 0);
    if (RoutineTask* task = h.promise().task) task->condition = std::move(condition);
}
void WaitWhile::await_suspend(Routine::Handle h) noexcept {
    SetWait(h, RoutineWait::While, 0);
    if (RoutineTask* task = h.promise().task) task->condition = std::move(condition);
}

bool RoutineHandle::IsRunning() const {
    // A handle does not keep its task alive, so a task already swept away reads as not running.
    auto t = task.lock();
    return t && !t->stopped && !t->done;
}

void RoutineHandle::Stop() {
    if (auto t = task.lock()) RoutineRunner::Current().StopTask(*t);
}

RoutineRunner& RoutineRunner::Fallback() {
    static RoutineRunner fallback;
    return fallback;
}

void RoutineRunner::Install(RoutineRunner* runner) { current = runner; }

RoutineRunner::~RoutineRunner() {
    Clear();
    // Another runner may have been installed since; that one stays current.
    if (current == this) current = nullptr;
}

RoutineHandle RoutineRunner::Start(Component* host, Routine routine, RoutineGroup group) {
    if (!host) {
        Log::Error("StartRoutine: no host component; the routine was not started");
        return {};
    }
    const GameObject* object = host->GetGameObject();
    if (!object || !host->IsAlive()) {
        Log::Error("StartRoutine: the host component is gone; the routine was not started");
        return {};
    }
    // Only engine routines need an active, non-template object; scheduler routines skip this
    // check.
    if (group == RoutineGroup::Engine && (!object->ActiveInHierarchy() || object->IsTemplate())) {
        Log::Error("StartRoutine: '" + object->Name() +
                   "' is inactive; the routine was not started");
        return {};
    }
    auto task = std::make_shared<RoutineTask>();
    task->root = routine.Release();
    if (!task->root) return {};
    task->leaf = task->root;
    task->host = host;
    task->hostRef = host;
    task->group = group;
    // Must be set before the first step, because the awaiters reach the task through the promise.
    task->root.promise().task = task.get();
    // Listed before the first step, so a StopAll or Clear called from inside that step finds it.
    tasks.push_back(task);
    RoutineHandle handle{task};
    Resume(*task);
    return handle;
}

// The leaf must be suspended and the caller must keep the task alive. The wait is reset first
// because the step itself may set a new one. The count covers nested entries, so only the
// outermost one finishes the task.
void RoutineRunner::Resume(RoutineTask& task) {
    task.wait = RoutineWait::None;
    ++task.running;
    task.leaf.resume();
    --task.running;
    if (task.running == 0 && (task.done || task.stopped)) Finish(task);
}

void RoutineRunner::Finish(RoutineTask& task) {
    // A null root marks a task already finished, which makes a second call harmless.
    if (!task.root) return;
    // Destroying the root frame destroys the nested routines it is waiting on.
    Routine::Handle root = task.root;
    task.root = nullptr;
    task.leaf = nullptr;
    task.condition = nullptr;
    task.stopped = true;
    ++finished;
    // Destroyed last: destructors in the frame may call back into the runner, and by now they find
    // the task stopped and without a root.
    root.destroy();
}

// A routine that stops itself is only marked here. It runs on to its next suspension, and then
// Resume finishes it.
void RoutineRunner::StopTask(RoutineTask& task) {
    if (task.stopped || task.done) return;
    task.stopped = true;
    if (task.running == 0) Finish(task);
}

void RoutineRunner::Stop(const RoutineHandle& handle) {
    if (auto t = handle.task.lock()) StopTask(*t);
}

void RoutineRunner::StopAll(const Component* host, RoutineGroup group) {
    // A snapshot: stopping a routine runs its destructors, which may start or stop others.
    if (tasks.empty()) return;
    std::vector<std::shared_ptr<RoutineTask>> matching;
    for (auto& t : tasks)
        if (t->host == host && t->group == group && !t->stopped && !t->done) matching.push_back(t);
    for (auto& t : matching) StopTask(*t);
}

void RoutineRunner::OnHostDestroyed(const Component* host) {
    StopAll(host, RoutineGroup::Engine);
    StopAll(host, RoutineGroup::Scheduler);
}

// The frame test comes first, so a condition is not called in the frame its wait began.
bool RoutineRunner::Ready(const RoutineTask& task) const {
    switch (task.wait) {
        case RoutineWait::None:
            return false;
        case RoutineWait::NextFrame:
            return Time::FrameCount() > task.frame;
        case RoutineWait::Seconds:
            return Time::FrameCount() > task.frame && Time::Seconds() >= task.until;
        case RoutineWait::UnscaledSeconds:
            return Time::FrameCount() > task.frame && Time::UnscaledSeconds() >= task.until;
        case RoutineWait::Until:
            return Time::FrameCount() > task.frame && task.condition && task.condition();
        case RoutineWait::While:
            return Time::FrameCount() > task.frame && task.condition && !task.condition();
    }
    return false;
}

void RoutineRunner::Advance() {
    // Routines started while advancing already ran their first step; they wait for the next frame.
    const size_t count = tasks.size();
    // The second bound matters when a resumed routine calls Clear and the list shrinks during the
    // loop.
    for (size_t i = 0; i < count && i < tasks.size(); ++i) {
        RoutineTask* task = tasks[i].get();
        if (task->stopped || task->done) continue;
        if (!task->hostRef) {  // host destroyed without telling us
            StopTask(*task);
            continue;
        }
        // The condition of a wait may stop this very routine: it counts as running meanwhile, so
        // the condition is not destroyed while it is being called.
        std::shared_ptr<RoutineTask> keep = tasks[i];
        ++keep->running;
        const bool ready = Ready(*keep);
        --keep->running;
        // A stop from inside the condition could only mark the task, so it is finished here.
        if (keep->stopped || keep->done) {
            if (keep->running == 0) Finish(*keep);
            continue;
        }
        if (ready) Resume(*keep);
    }
    if (finished > 0) {
        // Erasing waits until the loop is over, so that indices stay valid during it.
        std::erase_if(tasks, [](const std::shared_ptr<RoutineTask>& t) { return !t->root; });
        finished = 0;
    }
}

void RoutineRunner::Clear() {
    // Ending a routine runs the destructors in its frame, which may start others; they end too.
    for (int round = 0; round < 8 && !tasks.empty(); ++round) {
        // Moved out first, so routines started by destructors land in the emptied list and are
        // ended by the next round.
        auto all = std::move(tasks);
        tasks.clear();
        for (auto& t : all) {
            t->stopped = true;
            // A task whose code is still on the stack is finished when that code returns to the
            // runner.
            if (t->running == 0) Finish(*t);
        }
    }
    if (!tasks.empty())
        Log::Warning("RoutineRunner::Clear: routines keep starting routines as they end");
}

size_t RoutineRunner::RunningCount() const {
    // Ended tasks can stay listed until the next sweep, so the list's size would count too many.
    return static_cast<size_t>(std::count_if(
        tasks.begin(), tasks.end(), [](const auto& t) { return !t->stopped && !t->done; }));
}

namespace Routines {
RoutineHandle Start(Component* host, Routine routine) {
    return RoutineRunner::Current().Start(host, std::move(routine), RoutineGroup::Engine);
}
void Stop(const RoutineHandle& handle) { RoutineRunner::Current().Stop(handle); }
void StopAll(const Component* host) {
    RoutineRunner::Current().StopAll(host, RoutineGroup::Engine);
}
}  // namespace Routines

void RoutineSlot::Start(Component* host, Routine routine, RoutineGroup group) {
    // The old routine is stopped before the new one takes its first step. If the runner refuses
    // the new one, the slot is left with an empty handle.
    handle.Stop();
    handle = RoutineRunner::Current().Start(host, std::move(routine), group);
}
