/*
 * Times money formatting, pooled spawning and signal dispatch. Both formatting benchmarks walk the
 * same table of amounts, so writing into a reused buffer compares directly with returning a fresh
 * result. The pool and signal benchmarks take their size from the argument and report items
 * processed, which makes the sizes comparable.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/pool/EventRelay.h"
#include "engine/pool/ObjectPool.h"
#include "engine/runtime/Application.h"
#include "game/foundation/MoneyUtils.h"

namespace {

// Amounts spread over the plain, K, M and B branches, as the labels of one screen show them.
const std::vector<int> amounts = [] {
    std::vector<int> out;
    // The unsigned product wraps and the remainder stays below two billion, so it fits an int; the
    // shift then varies the magnitude. For i = 1, 654435761 >> 1 gives 327217880.
    for (int i = 0; i < 256; ++i)
        out.push_back(static_cast<int>((i * 2654435761u) % 2000000000u) >> (i % 24));
    return out;
}();

void BM_FormatMoneyInto(benchmark::State& state) {
    FixedTextBuffer<MoneyUtils::MaxLength> label;
    size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index at the table's 256 entries, so the two must change together.
        benchmark::DoNotOptimize(MoneyUtils::FormatMoneyInto(label, amounts[i++ & 255], 2));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FormatMoneyInto);

void BM_FormatMoney(benchmark::State& state) {
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(MoneyUtils::FormatMoney(amounts[i++ & 255], 2));
}
BENCHMARK(BM_FormatMoney);

// A bill with a few children, like the money items the checkout and the ATM pile up.
void BM_PoolSpawnDespawn(benchmark::State& state) {
    Application app;
    GameObject* bill = app.GetWorld().CreateTemplate("Bill");
    for (int i = 0; i < 3; ++i) GameObject::Create("Part", bill->GetTransform());
    ObjectPool* pool = ObjectPool::Create(bill, static_cast<int>(state.range(0)));
    std::vector<GameObject*> out(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // The whole batch is out before any object returns, so an argument of 64 needs 64 live
        // objects at once.
        for (auto& o : out) o = pool->Spawn(glm::vec3(1, 0, 2), glm::quat(1, 0, 0, 0));
        for (auto* o : out) pool->Despawn(o);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PoolSpawnDespawn)->Arg(1)->Arg(64);

void BM_SignalDispatch(benchmark::State& state) {
    EventRelay::Signal signal;
    int calls = 0;
    for (int i = 0; i < state.range(0); ++i) signal.AddListener([&calls] { ++calls; });
    for (auto _ : state) signal.Dispatch();
    benchmark::DoNotOptimize(calls);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SignalDispatch)->Arg(1)->Arg(16);

}  // namespace
