#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/runtime/Application.h"

namespace {

constexpr float MapSize = 120.0f;

// A 120 m x 120 m zoo: one ground box and 60 obstacles of enclosure-fence to kiosk size at
// fixed random places and angles.
NavSurface* BuildMap(uint32_t seed) {
    NavSurface* surface = GameObject::Create("Surface")->AddComponent<NavSurface>();
    GameObject* ground = GameObject::Create("Ground");
    ground->GetTransform()->SetPosition({0.0f, -0.5f, 0.0f});
    ground->AddComponent<NavFloor>()->Size = {MapSize, 1.0f, MapSize};
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> place(-MapSize * 0.45f, MapSize * 0.45f),
        side(1.0f, 8.0f), yaw(0.0f, 180.0f);
    for (int i = 0; i < 60; ++i) {
        GameObject* o = GameObject::Create("Obstacle");
        const float x = place(rng), z = place(rng);
        o->GetTransform()->SetPosition({x, 1.0f, z});
        o->GetTransform()->SetEulerAngles({0.0f, yaw(rng), 0.0f});
        const float sx = side(rng), sz = side(rng);
        o->AddComponent<NavObstacle>()->Size = {sx, 2.0f, sz};
    }
    return surface;
}

// Arg: build threads (0 = as many as the machine offers, up to 8).
void BM_RebuildSurface120m60Obstacles(benchmark::State& state) {
    Application app;
    NavSurface* surface = BuildMap(7);
    surface->BuildSettings.BuildThreads = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(surface->Rebuild());
    state.counters["polygons"] = surface->PolygonCount();
}
BENCHMARK(BM_RebuildSurface120m60Obstacles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

glm::vec3 RandomPoint(NavSurface* surface, std::mt19937& rng) {
    std::uniform_real_distribution<float> place(-MapSize * 0.48f, MapSize * 0.48f);
    NavHit hit;
    for (;;)
        if (surface->SamplePosition({place(rng), 0.0f, place(rng)}, 0.5f, hit)) return hit.Position;
}

// One crowd update of 150 agents that are always walking: an agent that arrives is sent on
// at once (planning included in the time, as in the game). Arg: avoidance quality.
void BM_CrowdUpdate150Walking(benchmark::State& state) {
    Application app;
    NavSurface* surface = BuildMap(7);
    surface->AvoidanceQuality = static_cast<int>(state.range(0));
    surface->Rebuild();
    std::mt19937 rng(11);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 150; ++i) {
        GameObject* o = GameObject::Create("Agent");
        o->GetTransform()->SetPosition(RandomPoint(surface, rng));
        agents.push_back(o->AddComponent<NavAgent>());
        agents.back()->SetAvoidancePriority(30 + i % 40);
        agents.back()->SetDestination(RandomPoint(surface, rng));
    }
    auto step = [&] {
        surface->Step(1.0f / 60.0f);
        for (NavAgent* agent : agents)
            if (!agent->HasPath() && !agent->PathPending())
                agent->SetDestination(RandomPoint(surface, rng));
    };
    for (int i = 0; i < 120; ++i) step();  // spread out, so the timing sees a crowd in motion
    for (auto _ : state) step();
    int walking = 0;
    for (NavAgent* agent : agents) walking += glm::length(agent->Velocity()) > 0.5f;
    state.counters["walking"] = walking;
}
BENCHMARK(BM_CrowdUpdate150Walking)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The same crowd packed into a 20 m square, so nearly every agent has neighbours to avoid.
void BM_CrowdUpdate150Packed(benchmark::State& state) {
    Application app;
    NavSurface* surface = BuildMap(7);
    surface->AvoidanceQuality = static_cast<int>(state.range(0));
    surface->Rebuild();
    std::mt19937 rng(13);
    std::uniform_real_distribution<float> place(-10.0f, 10.0f);
    std::vector<NavAgent*> agents;
    auto pointNearCentre = [&] {
        NavHit hit;
        for (;;)
            if (surface->SamplePosition({place(rng), 0.0f, place(rng)}, 0.5f, hit))
                return hit.Position;
    };
    for (int i = 0; i < 150; ++i) {
        GameObject* o = GameObject::Create("Agent");
        o->GetTransform()->SetPosition(pointNearCentre());
        agents.push_back(o->AddComponent<NavAgent>());
        agents.back()->SetAvoidancePriority(30 + i % 40);
        agents.back()->SetDestination(pointNearCentre());
    }
    auto step = [&] {
        surface->Step(1.0f / 60.0f);
        for (NavAgent* agent : agents)
            if (!agent->HasPath() && !agent->PathPending())
                agent->SetDestination(pointNearCentre());
    };
    for (int i = 0; i < 60; ++i) step();
    for (auto _ : state) step();
}
BENCHMARK(BM_CrowdUpdate150Packed)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace
