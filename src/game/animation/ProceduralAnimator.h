#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/animation/IAnimationPlayer.h"

class Transform;

// An animation player that moves a figure's parts by formula instead of from clips. The template
// names the parts ("bones") by child path; each is posed relative to the local pose it was
// authored with, captured when the component wakes, so the shapes stay authorable.
//
// Layer 0 holds the base motion: idle breathing, or the walk cycle while the bool "Walk bool" is
// set (its rate follows the float "WalkSpeedMultiplier"), plus the moves fired by triggers.
// Layer 1 holds the carrying arms, blended in by its weight. Changes of move cross-fade.
//
// Moves fired by triggers either play once and fall back to the base motion ("Catch",
// "Angry 1", "Angry 2", "Fall", and for animals "Idle B", "Idle C", "Spin") or hold until the
// next trigger or a change of "Walk bool" ("FishIdle", "FishReel", "WalkRob", and for animals
// "Walk" and "Eat"). "Idle A" returns to the base motion.
class ProceduralAnimator final : public Component, public IAnimationPlayer {
public:
    enum class Move : uint8_t {
        Idle,
        Walk,
        Catch,
        Angry1,
        Angry2,
        Fall,
        FishIdle,
        FishReel,
        WalkRob,
        IdleB,
        IdleC,
        Eat,
        Spin,
        Count
    };
    // Arms double as an animal's front legs and legs as its hind legs: a trot moves the same
    // diagonal pairs that a walking person swings.
    enum class Bone : uint8_t { Body, Head, LeftArm, RightArm, LeftLeg, RightLeg, Tail, Count };
    static constexpr int BoneCount = static_cast<int>(Bone::Count);
    static constexpr int LayerCount = 2;
    static constexpr int CarryLayer = 1;
    static constexpr int MaxParameters = 32;

    static constexpr int32_t WalkBoolId = ParameterId("Walk bool");
    static constexpr int32_t WalkSpeedMultiplierId = ParameterId("WalkSpeedMultiplier");

    ProceduralAnimator();

    // Child paths of the parts, from this component's object; empty leaves a part unused.
    std::array<std::string, BoneCount> BonePaths;
    // Full walk cycles (two steps) per second at a multiplier of 1.
    float WalkCyclesPerSecond = 1.6f;
    // Swing of legs and arms to each side while walking, in degrees.
    float LegSwing = 30.0f;
    float ArmSwing = 25.0f;
    // How far the carrying arms are raised forward, in degrees.
    float CarryArmAngle = 75.0f;
    // Seconds a change of move takes to blend in.
    float CrossFadeDuration = 0.2f;

    template <class A>
    void Describe(A& a) {
        a("body", BonePaths[0]);
        a("head", BonePaths[1]);
        a("leftArm", BonePaths[2]);
        a("rightArm", BonePaths[3]);
        a("leftLeg", BonePaths[4]);
        a("rightLeg", BonePaths[5]);
        a("tail", BonePaths[6]);
        a("walkCyclesPerSecond", WalkCyclesPerSecond);
        a("legSwing", LegSwing);
        a("armSwing", ArmSwing);
        a("carryArmAngle", CarryArmAngle);
        a("crossFadeDuration", CrossFadeDuration);
    }

    void SetBool(int32_t id, bool value) override;
    void SetFloat(int32_t id, float value) override;
    void SetTrigger(int32_t id) override;
    void ResetTrigger(int32_t id) override;
    void SetLayerWeight(int layerIndex, float weight) override;

    // Parameters never set read as false / 0 (the walk multiplier as 1).
    bool GetBool(int32_t id) const;
    float GetFloat(int32_t id) const;
    bool IsTriggerSet(int32_t id) const;
    float LayerWeight(int layerIndex) const;

    Move CurrentMove() const { return current; }
    // Walk cycles done since the walk began; grows at WalkCyclesPerSecond x the multiplier.
    float WalkPhase() const { return walkPhase; }
    Transform* BoneTransform(Bone bone) const;
    // Puts every part back to its authored pose (also done when the component is disabled).
    void RestoreRestPose();

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Advances the animation by `deltaTime` seconds and poses the parts.
    void Tick(float deltaTime);

private:
    enum class ParameterKind : uint8_t { Bool, Float, Trigger };
    struct Parameter {
        int32_t id = 0;
        ParameterKind kind = ParameterKind::Bool;
        float value = 0.0f;
    };
    struct BonePose {
        glm::vec3 euler{0.0f};   // degrees, applied in the part's rest frame
        glm::vec3 offset{0.0f};  // in the parent's frame
    };
    using Pose = std::array<BonePose, BoneCount>;
    struct BoneSlot {
        Ref<Transform> node;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    Parameter* Find(int32_t id);
    const Parameter* Find(int32_t id) const;
    Parameter* FindOrAdd(int32_t id, ParameterKind kind);
    Move BaseMove() const;
    void StartMove(Move move, bool held);
    void Evaluate(Move move, float time, Pose& pose) const;
    void Apply();

    std::array<Parameter, MaxParameters> parameters{};
    int parameterCount = 0;
    bool warnedFull = false;
    bool warnedLayer = false;

    std::array<float, LayerCount> layerWeights{1.0f, 0.0f};
    float shownCarryWeight = 0.0f;

    std::array<BoneSlot, BoneCount> bones{};

    // The move a trigger asked for since the last tick, if any.
    Move pendingMove = Move::Count;
    int32_t pendingTriggerId = 0;

    Move current = Move::Idle;
    bool held = false;
    float moveTime = 0.0f;
    float walkPhase = 0.0f;
    float idleTime = 0.0f;
    float fade = 1.0f;
    Pose fromPose{};
    Pose basePose{};
    Pose shownPose{};
};
