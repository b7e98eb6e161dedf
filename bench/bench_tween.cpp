#include <benchmark/benchmark.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

namespace {

constexpr float Delta = 1.0f / 60.0f;

// One frame of many running Move tweens, each on its own transform (the budget is 1 ms for
// 10,000).
void BM_AdvanceMoveTweens(benchmark::State& state) {
    World world;
    TweenManager manager;
    TweenManager::Install(&manager);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        Transform* t = GameObject::Create("mover")->GetTransform();
        // Endless yoyo, so the tweens keep running however many frames the benchmark takes.
        Tweens::Move(t, {static_cast<float>(i % 100), 1.0f, 2.0f}, 2.0f)
            .SetLoops(-1, LoopType::Yoyo);
    }
    manager.Advance(Delta, Delta);
    for (auto _ : state) manager.Advance(Delta, Delta);
    state.SetItemsProcessed(state.iterations() * count);
    TweenManager::Install(nullptr);
}
BENCHMARK(BM_AdvanceMoveTweens)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Short tweens started and finished every frame, as item flights and UI pops do: creation,
// completion callbacks and sweeping.
void BM_TweenChurn(benchmark::State& state) {
    World world;
    TweenManager manager;
    TweenManager::Install(&manager);
    const int perFrame = static_cast<int>(state.range(0));
    Transform* t = GameObject::Create("target")->GetTransform();
    int completed = 0;
    for (auto _ : state) {
        for (int i = 0; i < perFrame; ++i)
            Tweens::Scale(t, 1.0f + static_cast<float>(i % 3), 0.0f).OnComplete([&] {
                ++completed;
            });
        manager.Advance(Delta, Delta);
    }
    benchmark::DoNotOptimize(completed);
    state.SetItemsProcessed(state.iterations() * perFrame);
    TweenManager::Install(nullptr);
}
BENCHMARK(BM_TweenChurn)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
