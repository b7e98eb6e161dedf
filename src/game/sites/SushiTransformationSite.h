/*
 * Adds two animated pipes to the batch machine by overriding its hooks, leaving the batch loop
 * itself in TransformationSite. Either pipe may be absent, since the code that drives them copes
 * with null.
 */
#pragma once

#include "game/animation/IAnimationPlayer.h"
#include "game/sites/TransformationSite.h"

// Every input feeds each batch (fish and seaweed make one roll); an intake pipe gulps through
// the transformation and an output pipe spits the product out.
class SushiTransformationSite final : public TransformationSite {
public:
    // These names have to match the parameters in the pipes' animators, since the triggers and the
    // speed are set through the ids made from them.
    static constexpr int32_t TransformTriggerId = IAnimationPlayer::ParameterId("Transform");
    static constexpr int32_t SpitOutTriggerId = IAnimationPlayer::ParameterId("SpitOut");
    static constexpr int32_t SpeedMultiplierId = IAnimationPlayer::ParameterId("SpeedMultiplier");
    static constexpr float SpitOutDelay = 0.2f;
    static constexpr float SpitOutJumpHeight = 0.1f;

    SushiTransformationSite() = default;
    SushiTransformationSite(const SushiTransformationSite&) = default;

    template <class A>
    void Describe(A& a) {
        TransformationSite::Describe(a);
        a("inputPipeAnimator", inputPipeAnimator);
        a("outputPipeAnimator", outputPipeAnimator);
        a("referenceAnimationDuration", referenceAnimationDuration);
    }

protected:
    void Initialize() override;
    size_t UsedInputCount() const override;
    ItemMoveOption OutputMoveOption() const override;
    void OnTransformationBegin() override;
    void OnTransformationStopped() override;
    void PlayWork() override;
    void BeforeOutput() override;

private:
    Ref<IAnimationPlayer> inputPipeAnimator;
    Ref<IAnimationPlayer> outputPipeAnimator;
    // The time the intake animation takes at speed 1; Initialize divides it by the configured
    // duration to get the speed.
    float referenceAnimationDuration = 3.0f;
};
