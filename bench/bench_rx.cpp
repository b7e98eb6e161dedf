#include <benchmark/benchmark.h>

#include <vector>

#include "engine/rx/Subject.h"
#include "engine/rx/TimerScheduler.h"

namespace {

constexpr int Notifications = 100000;

// The shape the game uses most: a filtered, mapped, de-duplicated state stream.
void BM_RxThreeOperatorChain(benchmark::State& state) {
    Rx::Subject<int> source;
    int64_t received = 0;
    Rx::Disposable subscription = source.Where([](int v) { return (v & 3) != 0; })
                                      .Select([](int v) { return v >> 1; })
                                      .DistinctUntilChanged()
                                      .Subscribe([&](int v) { received += v; });
    for (auto _ : state) {
        for (int i = 0; i < Notifications; ++i) source.OnNext(i);
        benchmark::DoNotOptimize(received);
    }
    state.SetItemsProcessed(state.iterations() * Notifications);
}
BENCHMARK(BM_RxThreeOperatorChain)->Unit(benchmark::kMillisecond);

// One behaviour stream watched by many components.
void BM_RxBehaviorFanOut(benchmark::State& state) {
    Rx::BehaviorSubject<int> money(0);
    int64_t received = 0;
    std::vector<Rx::Disposable> subscriptions;
    for (int i = 0; i < state.range(0); ++i) {
        subscriptions.push_back(money.Subscribe([&](int v) { received += v; }));
    }
    for (auto _ : state) {
        for (int i = 0; i < Notifications; ++i) money.OnNext(i);
        benchmark::DoNotOptimize(received);
    }
    state.SetItemsProcessed(state.iterations() * Notifications * state.range(0));
}
BENCHMARK(BM_RxBehaviorFanOut)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond);

// Components come and go: subscribe to a replaying stream through First and let go again.
void BM_RxSubscribeDispose(benchmark::State& state) {
    Rx::BehaviorSubject<int> level(3);
    int64_t received = 0;
    for (auto _ : state) {
        Rx::Disposable subscription =
            level.Where([](int v) { return v >= 0; }).Subscribe([&](int v) { received += v; });
        subscription.Dispose();
    }
    benchmark::DoNotOptimize(received);
}
BENCHMARK(BM_RxSubscribeDispose);

// A busy stream through Throttle: values arrive every frame, the timer is armed once per quiet
// period and the frame's Advance runs.
void BM_RxThrottleBusyStream(benchmark::State& state) {
    Rx::TimerScheduler scheduler;
    Rx::TimerScheduler::Install(&scheduler);
    Rx::Subject<int> source;
    int64_t received = 0;
    Rx::Disposable subscription = source.Throttle(0.5).Subscribe([&](int v) { received += v; });
    double now = 0.0;
    for (auto _ : state) {
        for (int i = 0; i < Notifications; ++i) {
            source.OnNext(i);
            if ((i & 15) == 0) {
                now += 1.0 / 60.0;
                scheduler.Advance(now, now);
            }
        }
        benchmark::DoNotOptimize(received);
    }
    Rx::TimerScheduler::Install(nullptr);
    state.SetItemsProcessed(state.iterations() * Notifications);
}
BENCHMARK(BM_RxThrottleBusyStream)->Unit(benchmark::kMillisecond);

}  // namespace
