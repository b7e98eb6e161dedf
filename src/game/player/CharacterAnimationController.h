#pragma once

#include <array>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/animation/IAnimationPlayer.h"

// The animation vocabulary every human figure shares; behaviours ask for animations by kind.
// While IsExternallyControlled is set (fishing), ordinary requests change nothing and only the
// external-mode request plays.
class CharacterAnimationController final : public Component {
public:
    enum class AnimationType : int32_t {
        Idle = 0,
        Walk = 1,
        Angry1 = 2,
        Angry2 = 3,
        Catch = 4,
        WalkRob = 5,
        Fall = 6,
        FishIdle = 7,
        FishReel = 8,
    };
    static constexpr int AnimationTypeCount = 9;
    // Animation layer 1 holds the carrying arms.
    static constexpr int CarryLayer = 1;

    static constexpr std::array<int32_t, AnimationTypeCount> animationIDs{
        IAnimationPlayer::ParameterId("Idle"),    IAnimationPlayer::ParameterId("Walk"),
        IAnimationPlayer::ParameterId("Angry 1"), IAnimationPlayer::ParameterId("Angry 2"),
        IAnimationPlayer::ParameterId("Catch"),   IAnimationPlayer::ParameterId("WalkRob"),
        IAnimationPlayer::ParameterId("Fall"),    IAnimationPlayer::ParameterId("FishIdle"),
        IAnimationPlayer::ParameterId("FishReel")};
    static constexpr int32_t walkSpeedMultiplierID =
        IAnimationPlayer::ParameterId("WalkSpeedMultiplier");
    static constexpr int32_t walkBoolID = IAnimationPlayer::ParameterId("Walk bool");

    CharacterAnimationController() = default;
    CharacterAnimationController(const CharacterAnimationController&) = default;

    bool IsExternallyControlled = false;

    // Ignored while externally controlled, and when not forced and `type` is already the last
    // request.
    void PlayAnimation(AnimationType type, bool forceTransition = false);
    void PlayAnimationExternalMode(AnimationType type);
    void SetCarryState(bool carry);
    void SetWalkSpeed(float speed);
    AnimationType CurrentAnimationType() const { return currentAnimationType; }

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        a("characterAnimator", characterAnimator);
    }

private:
    void Play(AnimationType type);
    IAnimationPlayer* Animator();

    Ref<IAnimationPlayer> characterAnimator;
    AnimationType currentAnimationType = AnimationType::Idle;
    bool warnedNoAnimator = false;
};
