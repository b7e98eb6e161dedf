/*
 * Builds streams of tick numbers on the current TimerScheduler: nothing is scheduled until a
 * subscriber arrives, and each subscription gets its own timer. Repeating streams share Periodic,
 * while the one-shot form keeps state shared between its action and its handle because it also
 * completes.
 */
#include "engine/rx/Timers.h"

#include <memory>
#include <utility>

namespace Rx {

namespace {

Observable<int64_t> Periodic(double dueSeconds, double periodSeconds, bool ignoreTimeScale) {
    return Observable<int64_t>([=](Observer<int64_t> observer) {
        // The scheduler is looked up at subscription, so one installed after the stream was built
        // is still used.
        return TimerScheduler::Current().SchedulePeriodic(
            dueSeconds, periodSeconds,
            [next = std::move(observer.OnNext), count = int64_t{0}]() mutable { next(count++); },
            ignoreTimeScale);
    });
}

struct OnceState {
    Observer<int64_t> observer;
    Disposable timer;
    bool disposed = false;
};

}  // namespace

Observable<int64_t> Interval(double periodSeconds, bool ignoreTimeScale) {
    return Periodic(periodSeconds, periodSeconds, ignoreTimeScale);
}

Observable<int64_t> Timer(double dueSeconds, double periodSeconds, bool ignoreTimeScale) {
    return Periodic(dueSeconds, periodSeconds, ignoreTimeScale);
}

Observable<int64_t> Timer(double dueSeconds, bool ignoreTimeScale) {
    return Observable<int64_t>([=](Observer<int64_t> observer) {
        auto state = std::make_shared<OnceState>();
        state->observer = std::move(observer);
        state->timer = TimerScheduler::Current().Schedule(
            dueSeconds,
            [state] {
                state->observer.OnNext(0);
                // The subscriber may have let go while being told the value.
                if (!state->disposed) state->observer.OnCompleted();
            },
            ignoreTimeScale);
        return Disposable([state] {
            state->disposed = true;
            // When disposal comes from inside OnNext the timer is already released, so only the
            // flag above stops the completion.
            state->timer.Dispose();
        });
    });
}

}  // namespace Rx
