// Trigger contacts and the character mover on maps of walls, regions and walkers. Each also
// reports the allocations per step (or move) once warm.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>

#include "engine/core/Random.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/runtime/Application.h"

namespace {
long allocations = 0;
}

// Counting replacements of the global allocation functions; g++ cannot see that new and delete
// here are a pair and warns about the inlined free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// Walks back and forth across the map, as visitors and staff do.
class Wanderer : public Component {
public:
    glm::vec3 Velocity{0.0f};
    void Update() override {
        Transform* t = GetTransform();
        glm::vec3 p = t->Position() + Velocity * Time::DeltaTime();
        if (std::abs(p.x) > Half) Velocity.x = -Velocity.x;
        if (std::abs(p.z) > Half) Velocity.z = -Velocity.z;
        t->SetPosition(p);
    }
    float Half = 50.0f;
};

// A square map `side` wide: `regions` trigger boxes and as many solid walls, and `movers`
// moving capsules (trigger or solid) walking about.
void BuildMap(int regions, int movers, float side = 100.0f) {
    RandomGenerator random(42);
    const float half = side * 0.5f;
    const float inner = half - 2.0f;
    auto* floor = GameObject::Create("floor")->AddComponent<BoxCollider>();
    floor->Size = {side, 1, side};
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    for (int i = 0; i < regions; ++i) {
        GameObject* r = GameObject::Create("region");
        r->SetTag("InteractRegion");
        r->GetTransform()->SetPosition(
            {random.Range(-inner, inner), 0.5f, random.Range(-inner, inner)});
        r->GetTransform()->SetEulerAngles({0, random.Range(0.0f, 90.0f), 0});
        auto* box = r->AddComponent<BoxCollider>();
        box->IsTrigger = true;
        box->Size = {3, 1, 3};
        GameObject* w = GameObject::Create("wall");
        w->GetTransform()->SetPosition(
            {random.Range(-inner, inner), 1, random.Range(-inner, inner)});
        w->GetTransform()->SetEulerAngles({0, random.Range(0.0f, 180.0f), 0});
        w->AddComponent<BoxCollider>()->Size = {random.Range(1.0f, 8.0f), 2, 0.3f};
    }
    for (int i = 0; i < movers; ++i) {
        GameObject* m = GameObject::Create("visitor");
        m->GetTransform()->SetPosition(
            {random.Range(-inner, inner), 0, random.Range(-inner, inner)});
        m->AddComponent<Rigidbody>();
        auto* capsule = m->AddComponent<CapsuleCollider>();
        capsule->Center = {0, 1, 0};
        capsule->Radius = 0.4f;
        capsule->IsTrigger = i % 2 == 0;
        const float angle = random.Range(0.0f, 6.2831853f);
        auto* wanderer = m->AddComponent<Wanderer>();
        wanderer->Velocity = glm::vec3(std::cos(angle), 0, std::sin(angle)) * 3.0f;
        wanderer->Half = half;
    }
}

// Runs step 4 after everyone moved, counting only the step's own allocations.
void RunContactSteps(benchmark::State& state, Application& app) {
    app.Frame();
    PhysicsWorld* physics = PhysicsWorld::Current();
    // Warm: the working lists have grown to what the crowd needs.
    for (int i = 0; i < 600; ++i) app.Frame();
    long stepAllocations = 0;
    long steps = 0;
    for (auto _ : state) {
        app.GetWorld().RunStartAndUpdate();  // move everyone, then find the contacts
        const long before = allocations;
        physics->Step();
        stepAllocations += allocations - before;
        ++steps;
    }
    state.counters["volumes"] = double(physics->Colliders().size());
    state.counters["contacts"] = double(physics->ContactCount());
    state.counters["allocs/step"] = double(stepAllocations) / double(std::max(1L, steps));
}

// Step 4 alone over the 100 m map; arguments: regions (and as many walls), moving volumes. The
// map fills up as the arguments grow.
void BM_ContactStep(benchmark::State& state) {
    Application app;
    BuildMap(int(state.range(0)), int(state.range(1)));
    RunContactSteps(state, app);
}
BENCHMARK(BM_ContactStep)
    ->Args({75, 150})
    ->Args({150, 150})
    ->Args({150, 300})
    ->Args({300, 600})
    ->Args({600, 1200})
    ->Unit(benchmark::kMicrosecond);

// The same at the density of the 100 m map with 300 regions and 600 walkers, the map growing
// with the argument (regions; twice as many walkers): the cost should grow with the count.
void BM_ContactStepSameDensity(benchmark::State& state) {
    Application app;
    const int regions = int(state.range(0));
    BuildMap(regions, 2 * regions, 100.0f * std::sqrt(float(regions) / 300.0f));
    RunContactSteps(state, app);
}
BENCHMARK(BM_ContactStepSameDensity)->Arg(75)->Arg(300)->Arg(1200)->Unit(benchmark::kMicrosecond);

// The same frames without the physics step, to tell the step's share from the movement.
void BM_MovementOnly(benchmark::State& state) {
    Application app;
    BuildMap(int(state.range(0)), int(state.range(1)));
    app.Frame();
    for (auto _ : state) app.GetWorld().RunStartAndUpdate();
}
BENCHMARK(BM_MovementOnly)->Args({150, 150})->Unit(benchmark::kMicrosecond);

// One player move per frame among the map's walls, as the player controller does.
void BM_CharacterMove(benchmark::State& state) {
    Application app;
    BuildMap(int(state.range(0)), 0);
    auto* mover = GameObject::Create("player")->AddComponent<CharacterMover>();
    app.Frame();
    RandomGenerator random(3);
    for (int i = 0; i < 100; ++i) mover->Move({0.01f, 0, 0});  // warm
    int blocked = 0;
    const long before = allocations;
    for (auto _ : state) {
        const float angle = random.Range(0.0f, 6.2831853f);
        blocked += mover->Move(glm::vec3(std::cos(angle), 0, std::sin(angle)) * 0.15f) ? 1 : 0;
    }
    state.counters["blockedShare"] =
        benchmark::Counter(double(blocked), benchmark::Counter::kAvgIterations);
    state.counters["allocs/move"] =
        benchmark::Counter(double(allocations - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CharacterMove)->Arg(150)->Arg(600)->Arg(1200)->Unit(benchmark::kMicrosecond);

}  // namespace
