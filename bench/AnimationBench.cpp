#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/runtime/Application.h"
#include "game/animation/ProceduralAnimator.h"
#include "game/player/CharacterAnimationController.h"

namespace {

using Bone = ProceduralAnimator::Bone;

// A figure rigged like the player: a body with head, two arms and two legs, each with a shape
// child, so posing a part dirties a small subtree as it does in the game.
ProceduralAnimator* MakeFigure(int index) {
    GameObject* figure = GameObject::Create("Figure " + std::to_string(index));
    figure->SetActive(false);
    figure->GetTransform()->SetLocalPosition(
        glm::vec3(float(index % 10) * 2.0f, 0.0f, float(index / 10) * 2.0f));
    Transform* body = GameObject::Create("Body", figure->GetTransform())->GetTransform();
    GameObject::Create("Torso", body);
    const char* parts[] = {"Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};
    for (const char* part : parts) {
        Transform* node = GameObject::Create(part, body)->GetTransform();
        GameObject::Create("Shape", node);
    }
    auto* animator = figure->AddComponent<ProceduralAnimator>();
    animator->BonePaths[static_cast<size_t>(Bone::Body)] = "Body";
    animator->BonePaths[static_cast<size_t>(Bone::Head)] = "Body/Head";
    animator->BonePaths[static_cast<size_t>(Bone::LeftArm)] = "Body/LeftArm";
    animator->BonePaths[static_cast<size_t>(Bone::RightArm)] = "Body/RightArm";
    animator->BonePaths[static_cast<size_t>(Bone::LeftLeg)] = "Body/LeftLeg";
    animator->BonePaths[static_cast<size_t>(Bone::RightLeg)] = "Body/RightLeg";
    figure->AddComponent<CharacterAnimationController>();
    figure->SetActive(true);
    return animator;
}

// 100 characters, as a busy zoo has: half walking, a third carrying, and now and then one
// fires a one-shot move, all cross-fading. One iteration is one whole frame.
void BM_Animate100Characters(benchmark::State& state) {
    Application app;
    std::vector<ProceduralAnimator*> animators;
    for (int i = 0; i < 100; ++i) {
        ProceduralAnimator* animator = MakeFigure(i);
        animator->SetBool(ProceduralAnimator::WalkBoolId, i % 2 == 0);
        animator->SetFloat(ProceduralAnimator::WalkSpeedMultiplierId, 0.8f + 0.01f * float(i));
        animator->SetLayerWeight(ProceduralAnimator::CarryLayer, i % 3 == 0 ? 1.0f : 0.0f);
        animators.push_back(animator);
    }
    app.Frame();
    const int32_t catchId = IAnimationPlayer::ParameterId("Catch");
    int64_t frame = 0;
    for (auto _ : state) {
        ProceduralAnimator* animator = animators[static_cast<size_t>(frame % 100)];
        if (frame % 7 == 0) animator->SetTrigger(catchId);
        if (frame % 11 == 0)
            animator->SetBool(ProceduralAnimator::WalkBoolId,
                              !animator->GetBool(ProceduralAnimator::WalkBoolId));
        app.Frame();
        ++frame;
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_Animate100Characters)->Unit(benchmark::kMicrosecond);

// The same frame without animators, to tell their share from the world's own cost.
void BM_Still100Characters(benchmark::State& state) {
    Application app;
    for (int i = 0; i < 100; ++i) MakeFigure(i)->SetEnabled(false);
    app.Frame();
    for (auto _ : state) app.Frame();
}
BENCHMARK(BM_Still100Characters)->Unit(benchmark::kMicrosecond);

}  // namespace
