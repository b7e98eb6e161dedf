#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/rx/Disposable.h"

namespace Rx {

namespace Detail {

// The timer table behind a TimerScheduler. Streams keep weak links to it, so a scheduler that
// goes away first leaves their handles harmless.
class TimerQueue : public std::enable_shared_from_this<TimerQueue> {
public:
    double Now(bool ignoreTimeScale) const { return now[ignoreTimeScale ? 1 : 0]; }
    Disposable ScheduleAt(double dueSeconds, double periodSeconds, bool periodic,
                          std::function<void()> action, bool ignoreTimeScale);
    void Advance(double gameNowSeconds, double unscaledNowSeconds);
    void Cancel(uint32_t index, uint32_t generation);
    void Close();
    size_t PendingCount() const { return live; }

private:
    struct Slot {
        std::function<void()> action;
        double period = 0.0;
        uint32_t generation = 0;
        bool periodic = false;
        bool unscaled = false;
        bool live = false;
    };
    struct Due {
        double due;
        uint64_t sequence;
        uint32_t index;
        uint32_t generation;
    };
    // Min-heap order: earliest due first, then the earlier armed.
    static bool Later(const Due& a, const Due& b) {
        return a.due != b.due ? a.due > b.due : a.sequence > b.sequence;
    }
    bool IsCurrent(const Due& entry) const;
    void Arm(int clock, double due, uint32_t index, uint32_t generation);
    void Push(int clock, const Due& entry);
    void Release(uint32_t index);
    void DropStale();

    std::vector<Slot> slots;
    std::vector<uint32_t> freeSlots;
    std::vector<Due> heaps[2];
    // Timers armed while firing start their wait after this Advance ends.
    std::vector<std::pair<int, Due>> armedWhileFiring;
    double now[2] = {0.0, 0.0};
    uint64_t nextSequence = 0;
    size_t live = 0;
    size_t stale = 0;
    bool firing = false;
    bool closed = false;
};

}  // namespace Detail

// Runs the time-based streams (Throttle, Interval, Timer) on game time. The application owns one,
// installs it and calls Advance once per frame after the routines; tests drive their own. "Now" is
// whatever the last Advance said, never the wall clock.
class TimerScheduler {
public:
    TimerScheduler();
    ~TimerScheduler();
    TimerScheduler(const TimerScheduler&) = delete;
    TimerScheduler& operator=(const TimerScheduler&) = delete;

    // Fires every timer due by now, earliest first; ties go in the order the timers were armed.
    // A periodic timer that fell several periods behind fires once per period it owes.
    void Advance(double gameNowSeconds, double unscaledNowSeconds);

    double GameNow() const { return queue->Now(false); }
    double UnscaledNow() const { return queue->Now(true); }
    double Now(bool ignoreTimeScale) const { return queue->Now(ignoreTimeScale); }

    // Runs `action` once, `delaySeconds` after the last Advance.
    Disposable Schedule(double delaySeconds, std::function<void()> action,
                        bool ignoreTimeScale = false);
    // Runs `action` at `dueSeconds` on the chosen clock (at the next Advance if already past).
    Disposable ScheduleAt(double dueSeconds, std::function<void()> action,
                          bool ignoreTimeScale = false);
    // Runs `action` first after `dueSeconds`, then every `periodSeconds`; a period of 0 means once
    // per Advance.
    Disposable SchedulePeriodic(double dueSeconds, double periodSeconds,
                                std::function<void()> action, bool ignoreTimeScale = false);
    size_t PendingCount() const { return queue->PendingCount(); }

    const std::shared_ptr<Detail::TimerQueue>& Queue() const { return queue; }

    static TimerScheduler& Current();
    // nullptr goes back to the fallback instance, which nothing advances.
    static void Install(TimerScheduler* scheduler);

private:
    std::shared_ptr<Detail::TimerQueue> queue;
    static inline TimerScheduler* current = nullptr;
};

}  // namespace Rx
