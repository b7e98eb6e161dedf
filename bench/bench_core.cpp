#include <benchmark/benchmark.h>

#include "engine/routine/RoutineRunner.h"
#include "engine/runtime/Application.h"

namespace {

struct Spinner : Component {
    float angle = 0;
    void Update() override { angle += Time::DeltaTime(); }
};

// One whole frame (all nine steps) over 10,000 active objects with one trivial update each.
void BM_FrameOver10kObjects(benchmark::State& state) {
    Application app;
    for (int i = 0; i < 10'000; ++i) GameObject::Create("spinner")->AddComponent<Spinner>();
    app.Frame();  // start calls
    for (auto _ : state) app.Frame();
    state.SetItemsProcessed(state.iterations() * 10'000);
}
BENCHMARK(BM_FrameOver10kObjects)->Unit(benchmark::kMicrosecond);

Routine Tick() {
    for (;;) co_await NextFrame{};
}

// Routines resumed every frame, as item flights and exchange loops are.
void BM_Resume2kRoutines(benchmark::State& state) {
    Application app;
    struct Host : Component {};
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    for (int i = 0; i < 2'000; ++i) Routines::Start(host, Tick());
    for (auto _ : state) app.Frame();
}
BENCHMARK(BM_Resume2kRoutines)->Unit(benchmark::kMicrosecond);

// Create and destroy objects every frame, as pooled-less effects do.
void BM_CreateDestroy100PerFrame(benchmark::State& state) {
    Application app;
    for (int i = 0; i < 5'000; ++i) GameObject::Create("static")->AddComponent<Spinner>();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i)
            Object::Destroy(GameObject::Create("fx")->GetTransform()->GetGameObject());
        app.Frame();
    }
}
BENCHMARK(BM_CreateDestroy100PerFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
