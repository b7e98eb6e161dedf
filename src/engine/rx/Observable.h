#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/TimerScheduler.h"
#include "engine/rx/Unit.h"

namespace Rx {

// What a stream calls. Both members are always set once they reach a stream's subscribe step.
template <typename T>
struct Observer {
    std::function<void(const T&)> OnNext;
    std::function<void()> OnCompleted;
};

template <typename T>
class Observable;

namespace Detail {

template <typename T, typename F>
std::function<void(const T&)> MakeOnNext(F&& onNext) {
    if constexpr (std::is_invocable_v<F&, const T&>) {
        return std::function<void(const T&)>(std::forward<F>(onNext));
    } else {
        static_assert(std::is_invocable_v<F&>, "onNext must take the value or nothing");
        return [f = std::forward<F>(onNext)](const T&) mutable { f(); };
    }
}

// Anything Subscribe accepts as a value handler; an Observer goes to its own overload.
template <typename F, typename T>
concept ValueHandler = !std::same_as<std::decay_t<F>, Observer<T>>;

template <typename T>
class FirstSink;
template <typename T>
class ThrottleSink;

}  // namespace Detail

// A read-only stream: something to subscribe to. A cheap copyable handle; copies share the same
// source. Notifications are synchronous, on the caller's thread, inside the source's OnNext.
template <typename T>
class Observable {
public:
    using ValueType = T;
    using SubscribeFunction = std::function<Disposable(Observer<T>)>;

    Observable() = default;
    explicit Observable(SubscribeFunction subscribe)
        : subscribeFunction(subscribe
                                ? std::make_shared<const SubscribeFunction>(std::move(subscribe))
                                : nullptr) {}

    // A stream whose subscribe step is `subscribe`: it gets the observer and returns what undoes
    // the subscription.
    static Observable Create(SubscribeFunction subscribe) {
        return Observable(std::move(subscribe));
    }
    // Tells completion at once and nothing else.
    static Observable Empty() {
        return Observable([](Observer<T> observer) {
            observer.OnCompleted();
            return Disposable();
        });
    }

    // False for a default-constructed handle, which nobody can subscribe to.
    bool IsValid() const { return subscribeFunction != nullptr; }

    Disposable Subscribe(Observer<T> observer) const {
        if (!subscribeFunction) {
            Log::Warning("Rx: Subscribe on an empty observable; nothing will arrive");
            return {};
        }
        if (!observer.OnNext) observer.OnNext = [](const T&) {};
        if (!observer.OnCompleted) observer.OnCompleted = [] {};
        return (*subscribeFunction)(std::move(observer));
    }
    // `onNext` takes `const T&` or nothing.
    template <Detail::ValueHandler<T> OnNext>
    Disposable Subscribe(OnNext&& onNext) const {
        return Subscribe(Observer<T>{Detail::MakeOnNext<T>(std::forward<OnNext>(onNext)), nullptr});
    }
    template <typename OnNext, typename OnCompleted>
    Disposable Subscribe(OnNext&& onNext, OnCompleted&& onCompleted) const {
        return Subscribe(
            Observer<T>{Detail::MakeOnNext<T>(std::forward<OnNext>(onNext)),
                        std::function<void()>(std::forward<OnCompleted>(onCompleted))});
    }

    // Values for which `predicate` holds.
    template <typename Predicate>
    Observable Where(Predicate predicate) const {
        return Observable([source = *this, predicate](Observer<T> observer) {
            return source.Subscribe(
                Observer<T>{[predicate, next = std::move(observer.OnNext)](const T& value) mutable {
                                if (predicate(value)) next(value);
                            },
                            std::move(observer.OnCompleted)});
        });
    }

    // Each value mapped through `selector`.
    template <typename Selector>
    auto Select(Selector selector) const
        -> Observable<std::decay_t<std::invoke_result_t<Selector&, const T&>>> {
        using U = std::decay_t<std::invoke_result_t<Selector&, const T&>>;
        return Observable<U>([source = *this, selector](Observer<U> observer) {
            return source.Subscribe(
                Observer<T>{[selector, next = std::move(observer.OnNext)](const T& value) mutable {
                                next(selector(value));
                            },
                            std::move(observer.OnCompleted)});
        });
    }

    // Values that differ from the one before them (by ==).
    Observable DistinctUntilChanged() const {
        return Observable([source = *this](Observer<T> observer) {
            return source.Subscribe(
                Observer<T>{[last = std::optional<T>(),
                             next = std::move(observer.OnNext)](const T& value) mutable {
                                if (last && *last == value) return;
                                last = value;
                                next(value);
                            },
                            std::move(observer.OnCompleted)});
        });
    }

    // Everything after the first `count` values.
    Observable Skip(int count) const {
        if (count < 0) {
            Log::Warning("Rx: Skip needs a count of zero or more; skipping none");
            count = 0;
        }
        return Observable([source = *this, count](Observer<T> observer) {
            return source.Subscribe(Observer<T>{
                [remaining = count, next = std::move(observer.OnNext)](const T& value) mutable {
                    if (remaining > 0) {
                        --remaining;
                        return;
                    }
                    next(value);
                },
                std::move(observer.OnCompleted)});
        });
    }

    // The first value, then completion; the source is let go as soon as that value arrives.
    Observable First() const;
    // The first value for which `predicate` holds, then completion.
    template <typename Predicate>
    Observable First(Predicate predicate) const {
        return Where(std::move(predicate)).First();
    }

    // The latest value once `seconds` of quiet (no new value) have passed; each new value starts
    // the quiet period again. Completion first delivers a value still waiting.
    Observable Throttle(double seconds, bool ignoreTimeScale = false) const;

    Observable<Unit> AsUnitObservable() const {
        return Select([](const T&) { return Unit{}; });
    }

private:
    std::shared_ptr<const SubscribeFunction> subscribeFunction;
};

namespace Detail {

template <typename T>
class FirstSink {
public:
    explicit FirstSink(Observer<T> observer) : downstream(std::move(observer)) {}

    void OnNext(const T& value) {
        if (done) return;
        done = true;
        downstream.OnNext(value);
        if (!disposed) downstream.OnCompleted();
        upstream.Dispose();
    }
    void OnCompleted() {
        if (done) return;
        done = true;
        downstream.OnCompleted();
    }
    void Attach(Disposable subscription) {
        // A replaying source may have delivered the value inside Subscribe already.
        if (done) {
            subscription.Dispose();
        } else {
            upstream = std::move(subscription);
        }
    }
    void Dispose() {
        disposed = done = true;
        upstream.Dispose();
    }

private:
    Observer<T> downstream;
    Disposable upstream;
    bool done = false;
    bool disposed = false;
};

template <typename T>
class ThrottleSink : public std::enable_shared_from_this<ThrottleSink<T>> {
public:
    ThrottleSink(Observer<T> observer, double quietSeconds, bool unscaled)
        : downstream(std::move(observer)),
          queue(TimerScheduler::Current().Queue()),
          seconds(quietSeconds),
          ignoreTimeScale(unscaled) {}

    void OnNext(const T& value) {
        if (stopped) return;
        auto timers = queue.lock();
        if (!timers) return;
        latest = value;
        lastValueTime = timers->Now(ignoreTimeScale);
        // One timer per quiet period: a value arriving while it waits only moves the deadline,
        // which Fire() notices, so a busy stream does not schedule on every value.
        if (!armed) Arm(*timers, lastValueTime + seconds);
    }
    void OnCompleted() {
        if (stopped) return;
        stopped = true;
        timer.Dispose();
        Flush();
        if (!disposed) downstream.OnCompleted();
    }
    void Attach(Disposable subscription) { upstream = std::move(subscription); }
    void Dispose() {
        disposed = stopped = true;
        timer.Dispose();
        upstream.Dispose();
    }

private:
    void Arm(TimerQueue& timers, double due) {
        armed = true;
        timer = timers.ScheduleAt(
            due, 0.0, false, [self = this->shared_from_this()] { self->Fire(); }, ignoreTimeScale);
    }
    void Fire() {
        armed = false;
        if (stopped) return;
        auto timers = queue.lock();
        if (!timers) return;
        const double due = lastValueTime + seconds;
        if (due <= timers->Now(ignoreTimeScale)) {
            Flush();
        } else {
            Arm(*timers, due);
        }
    }
    void Flush() {
        if (!latest || disposed) return;
        T value = std::move(*latest);
        latest.reset();
        downstream.OnNext(value);
    }

    Observer<T> downstream;
    std::weak_ptr<TimerQueue> queue;
    Disposable timer;
    Disposable upstream;
    std::optional<T> latest;
    double lastValueTime = 0.0;
    double seconds;
    bool ignoreTimeScale;
    bool armed = false;
    bool stopped = false;
    bool disposed = false;
};

}  // namespace Detail

template <typename T>
Observable<T> Observable<T>::First() const {
    return Observable([source = *this](Observer<T> observer) {
        auto sink = std::make_shared<Detail::FirstSink<T>>(std::move(observer));
        sink->Attach(source.Subscribe(Observer<T>{[sink](const T& value) { sink->OnNext(value); },
                                                  [sink] { sink->OnCompleted(); }}));
        return Disposable([sink] { sink->Dispose(); });
    });
}

template <typename T>
Observable<T> Observable<T>::Throttle(double seconds, bool ignoreTimeScale) const {
    if (!(seconds >= 0.0)) {
        Log::Warning("Rx: Throttle needs zero or more seconds; using 0");
        seconds = 0.0;
    }
    return Observable([source = *this, seconds, ignoreTimeScale](Observer<T> observer) {
        auto sink = std::make_shared<Detail::ThrottleSink<T>>(std::move(observer), seconds,
                                                              ignoreTimeScale);
        sink->Attach(source.Subscribe(Observer<T>{[sink](const T& value) { sink->OnNext(value); },
                                                  [sink] { sink->OnCompleted(); }}));
        return Disposable([sink] { sink->Dispose(); });
    });
}

}  // namespace Rx
