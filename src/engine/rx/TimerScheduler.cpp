/*
 * Keeps a table of timer slots and two min-heaps of due times, one for game time and one for
 * unscaled time, and fires whatever has come due when Advance is called. Scheduling fills a slot
 * and arms a heap entry with the slot's index and generation. Cancelling frees the slot at once
 * but leaves the entry, which is later recognised by its outdated generation and skipped. Actions
 * may schedule, cancel or close during Advance, so newly armed timers are parked until the pass
 * ends.
 */
#include "engine/rx/TimerScheduler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace Rx {

namespace {

// Negative and NaN durations come from bad data; they run as "no wait".
double CheckedDuration(double seconds, const char* what) {
    // NaN fails this comparison too, so it takes the warning path along with negatives.
    if (seconds >= 0.0) return seconds;
    Log::Warning(std::string("Rx: ") + what + " must be zero or more seconds; using 0");
    return 0.0;
}

}  // namespace

namespace Detail {

Disposable TimerQueue::ScheduleAt(double dueSeconds, double periodSeconds, bool periodic,
                                  std::function<void()> action, bool ignoreTimeScale) {
    if (!action) {
        Log::Warning("Rx: a timer was scheduled without an action");
        return {};
    }
    if (closed) return {};
    // NaN would break the ordering that Later gives the heaps, so it is replaced before an entry
    // is made.
    if (std::isnan(dueSeconds)) {
        Log::Warning("Rx: a timer was scheduled at NaN seconds; running it at the next Advance");
        dueSeconds = now[ignoreTimeScale ? 1 : 0];
    }
    uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    slot.action = std::move(action);
    slot.period = periodSeconds;
    slot.periodic = periodic;
    slot.unscaled = ignoreTimeScale;
    slot.live = true;
    ++live;
    const uint32_t generation = slot.generation;
    Arm(ignoreTimeScale ? 1 : 0, dueSeconds, index, generation);
    // The handle names the slot by index and generation, so disposing it after the slot was reused
    // cancels nothing.
    return Disposable([weak = weak_from_this(), index, generation] {
        if (auto queue = weak.lock()) queue->Cancel(index, generation);
    });
}

void TimerQueue::Arm(int clock, double due, uint32_t index, uint32_t generation) {
    const Due entry{due, nextSequence++, index, generation};
    // Pushing now would let an action that reschedules itself with no delay keep Advance looping
    // forever.
    if (firing) {
        armedWhileFiring.emplace_back(clock, entry);
    } else {
        Push(clock, entry);
    }
}

void TimerQueue::Push(int clock, const Due& entry) {
    heaps[clock].push_back(entry);
    std::push_heap(heaps[clock].begin(), heaps[clock].end(), Later);
}

bool TimerQueue::IsCurrent(const Due& entry) const {
    const Slot& slot = slots[entry.index];
    // Release raises the generation, so an entry armed at generation 0 no longer matches once its
    // slot is reused at generation 1.
    return slot.live && slot.generation == entry.generation;
}

void TimerQueue::Release(uint32_t index) {
    Slot& slot = slots[index];
    slot.live = false;
    ++slot.generation;
    freeSlots.push_back(index);
    --live;
}

void TimerQueue::Cancel(uint32_t index, uint32_t generation) {
    if (index >= slots.size()) return;
    Slot& slot = slots[index];
    if (!slot.live || slot.generation != generation) return;
    // The action may own other subscriptions; it is destroyed only after the table is consistent.
    std::function<void()> doomed = std::move(slot.action);
    slot.action = nullptr;
    Release(index);
    ++stale;
    DropStale();
}

void TimerQueue::DropStale() {
    // Cancelled timers leave their heap entries behind; rebuild once they are the majority.
    if (firing || stale < 64) return;
    size_t total = heaps[0].size() + heaps[1].size();
    // With 64 stale entries, a total of 100 is rebuilt (128 >= 100) while a total of 200 waits
    // (128 < 200).
    if (stale * 2 < total) return;
    for (auto& heap : heaps) {
        std::erase_if(heap, [this](const Due& entry) { return !IsCurrent(entry); });
        std::make_heap(heap.begin(), heap.end(), Later);
    }
    stale = 0;
}

void TimerQueue::Advance(double gameNowSeconds, double unscaledNowSeconds) {
    if (firing) {
        Log::Warning("Rx: TimerScheduler::Advance called from inside a timer; ignored");
        return;
    }
    if (closed) return;
    now[0] = gameNowSeconds;
    now[1] = unscaledNowSeconds;
    firing = true;
    // An action may destroy the scheduler that owns this queue; this reference keeps the members
    // valid until the pass ends.
    auto keepAlive = shared_from_this();
    while (true) {
        int clock = -1;
        for (int c = 0; c < 2; ++c) {
            if (heaps[c].empty() || heaps[c].front().due > now[c]) continue;
            // When both clocks have a due timer, the smaller due number wins, then the lower
            // sequence: of fronts at 3.0 and 2.5, the 2.5 one fires first.
            if (clock < 0 || Later(heaps[clock].front(), heaps[c].front())) clock = c;
        }
        if (clock < 0) break;
        auto& heap = heaps[clock];
        std::pop_heap(heap.begin(), heap.end(), Later);
        const Due entry = heap.back();
        heap.pop_back();
        if (!IsCurrent(entry)) {
            if (stale > 0) --stale;
            continue;
        }
        Slot& slot = slots[entry.index];
        // Moved out so the action survives being cancelled (or its slot reused) while it runs.
        std::function<void()> action = std::move(slot.action);
        slot.action = nullptr;
        const bool periodic = slot.periodic;
        const double period = slot.period;
        // A one-shot slot is freed before the call, so disposing its own handle inside the action
        // does nothing and a timer scheduled there may take the slot.
        if (!periodic) Release(entry.index);
        action();
        // Close has emptied the slots, so the IsCurrent lookup below would index out of range.
        if (closed) break;
        if (!periodic || !IsCurrent(entry)) continue;
        // Indexed again because the action may have grown the slots and left the earlier reference
        // dangling.
        slots[entry.index].action = std::move(action);
        if (period > 0.0) {
            // The next due time counts from the previous one, not from now, and goes straight into
            // the heap to catch up: due 1.0 with period 0.5 and now 2.2 fires for 1.0, 1.5 and
            // 2.0, then waits for 2.5.
            Push(clock, Due{entry.due + period, nextSequence++, entry.index, entry.generation});
        } else {
            // Without a period it would never stop firing; it waits for the next Advance.
            armedWhileFiring.emplace_back(
                clock, Due{now[clock], nextSequence++, entry.index, entry.generation});
        }
    }
    firing = false;
    for (const auto& [clock, entry] : armedWhileFiring) Push(clock, entry);
    armedWhileFiring.clear();
    DropStale();
}

void TimerQueue::Close() {
    closed = true;
    // Destroying an action can dispose other timers of this queue; with the table already empty,
    // Cancel finds the index out of range and returns.
    std::vector<Slot> doomed = std::move(slots);
    slots.clear();
    freeSlots.clear();
    heaps[0].clear();
    heaps[1].clear();
    armedWhileFiring.clear();
    live = 0;
    stale = 0;
    doomed.clear();
}

}  // namespace Detail

TimerScheduler::TimerScheduler() : queue(std::make_shared<Detail::TimerQueue>()) {}

TimerScheduler::~TimerScheduler() {
    // Without this, Current would hand out a reference to a destroyed scheduler.
    if (current == this) current = nullptr;
    queue->Close();
}

void TimerScheduler::Advance(double gameNowSeconds, double unscaledNowSeconds) {
    queue->Advance(gameNowSeconds, unscaledNowSeconds);
}

Disposable TimerScheduler::Schedule(double delaySeconds, std::function<void()> action,
                                    bool ignoreTimeScale) {
    const double delay = CheckedDuration(delaySeconds, "a timer delay");
    return queue->ScheduleAt(Now(ignoreTimeScale) + delay, 0.0, false, std::move(action),
                             ignoreTimeScale);
}

Disposable TimerScheduler::ScheduleAt(double dueSeconds, std::function<void()> action,
                                      bool ignoreTimeScale) {
    return queue->ScheduleAt(dueSeconds, 0.0, false, std::move(action), ignoreTimeScale);
}

Disposable TimerScheduler::SchedulePeriodic(double dueSeconds, double periodSeconds,
                                            std::function<void()> action, bool ignoreTimeScale) {
    const double due = CheckedDuration(dueSeconds, "a timer delay");
    const double period = CheckedDuration(periodSeconds, "a timer period");
    return queue->ScheduleAt(Now(ignoreTimeScale) + due, period, true, std::move(action),
                             ignoreTimeScale);
}

TimerScheduler& TimerScheduler::Current() {
    static TimerScheduler fallback;
    return current ? *current : fallback;
}

void TimerScheduler::Install(TimerScheduler* scheduler) { current = scheduler; }

}  // namespace Rx
