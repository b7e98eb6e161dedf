#pragma once

#include "game/animation/IAnimationPlayer.h"
#include "game/sites/TransformationSite.h"

// One input; an intake pipe that gulps through each transformation.
class GrassTransformationSite final : public TransformationSite {
public:
    static constexpr int32_t TransformTriggerId = IAnimationPlayer::ParameterId("Transform");
    static constexpr int32_t SpeedMultiplierId = IAnimationPlayer::ParameterId("SpeedMultiplier");

    GrassTransformationSite() = default;
    GrassTransformationSite(const GrassTransformationSite&) = default;

    template <class A>
    void Describe(A& a) {
        TransformationSite::Describe(a);
        a("inputPipeAnimator", inputPipeAnimator);
        a("referenceAnimationDuration", referenceAnimationDuration);
    }

protected:
    void Initialize() override;
    void OnTransformationBegin() override;
    void OnTransformationStopped() override;
    void PlayWork() override;

private:
    Ref<IAnimationPlayer> inputPipeAnimator;
    // Seconds the pipe's intake clip lasts at its normal speed.
    float referenceAnimationDuration = 3.0f;
};
