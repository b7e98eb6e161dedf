#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/runtime/Application.h"
#include "engine/core/Random.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Walks back and forth across the map, as visitors and staff do.
class Wanderer : public Component {
public:
    glm::vec3 Velocity{0.0f};
    void Update() override {
        Transform* t = GetTransform();
        glm::vec3 p = t->Position() + Velocity * Time::DeltaTime();
        if (std::abs(p.x) > 50.0f) Velocity.x = -Velocity.x;
        if (std::abs(p.z) > 50.0f) Velocity.z = -Velocity.z;
        t->SetPosition(p);
    }
};

// A 100 x 100 map: `regions` trigger boxes and as many solid walls, and `movers` moving
// capsules (trigger or solid) walking about.
void BuildMap(int regions, int movers) {
    RandomGenerator random(42);
    auto* floor = GameObject::Create("floor")->AddComponent<BoxCollider>();
    floor->Size = {100, 1, 100};
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    for (int i = 0; i < regions; ++i) {
        GameObject* r = GameObject::Create("region");
        r->SetTag("InteractRegion");
        r->GetTransform()->SetPosition(
            {random.Range(-48.0f, 48.0f), 0.5f, random.Range(-48.0f, 48.0f)});
        r->GetTransform()->SetEulerAngles({0, random.Range(0.0f, 90.0f), 0});
        auto* box = r->AddComponent<BoxCollider>();
        box->IsTrigger = true;
        box->Size = {3, 1, 3};
        GameObject* w = GameObject::Create("wall");
        w->GetTransform()->SetPosition(
            {random.Range(-48.0f, 48.0f), 1, random.Range(-48.0f, 48.0f)});
        w->GetTransform()->SetEulerAngles({0, random.Range(0.0f, 180.0f), 0});
        w->AddComponent<BoxCollider>()->Size = {random.Range(1.0f, 8.0f), 2, 0.3f};
    }
    for (int i = 0; i < movers; ++i) {
        GameObject* m = GameObject::Create("visitor");
        m->GetTransform()->SetPosition(
            {random.Range(-48.0f, 48.0f), 0, random.Range(-48.0f, 48.0f)});
        m->AddComponent<Rigidbody>();
        auto* capsule = m->AddComponent<CapsuleCollider>();
        capsule->Center = {0, 1, 0};
        capsule->Radius = 0.4f;
        capsule->IsTrigger = i % 2 == 0;
        const float angle = random.Range(0.0f, 6.2831853f);
        m->AddComponent<Wanderer>()->Velocity =
            glm::vec3(std::cos(angle), 0, std::sin(angle)) * 3.0f;
    }
}

// Step 4 alone over the map; arguments: regions (and as many walls), moving volumes.
void BM_ContactStep(benchmark::State& state) {
    Application app;
    BuildMap(int(state.range(0)), int(state.range(1)));
    app.Frame();
    PhysicsWorld* physics = PhysicsWorld::Current();
    for (auto _ : state) {
        app.GetWorld().RunStartAndUpdate();  // move everyone, then find the contacts
        physics->Step();
    }
    state.counters["volumes"] = double(physics->Colliders().size());
    state.counters["contacts"] = double(physics->ContactCount());
}
BENCHMARK(BM_ContactStep)
    ->Args({75, 150})
    ->Args({150, 150})
    ->Args({150, 300})
    ->Args({300, 600})
    ->Unit(benchmark::kMicrosecond);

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
    int blocked = 0;
    for (auto _ : state) {
        const float angle = random.Range(0.0f, 6.2831853f);
        blocked += mover->Move(glm::vec3(std::cos(angle), 0, std::sin(angle)) * 0.15f) ? 1 : 0;
    }
    state.counters["blockedShare"] =
        benchmark::Counter(double(blocked), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CharacterMove)->Arg(150)->Arg(600)->Unit(benchmark::kMicrosecond);

}  // namespace
