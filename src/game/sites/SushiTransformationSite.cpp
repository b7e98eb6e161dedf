/*
 * Drives the two pipes of the machine from the batch hooks of its base: the intake pipe is enabled
 * for a whole run of batches and triggered in each, and the output pipe is triggered just before
 * the product is made.
 */
#include "game/sites/SushiTransformationSite.h"

#include "game/config/SiteConfigs.h"

void SushiTransformationSite::Initialize() {
    TransformationSite::Initialize();
    const TransformationSiteConfig* config = TransformationConfig();
    // A 6 s transformation with the default 3 s reference plays the intake at half speed, so the
    // animation stretches over the batch. A zero duration is skipped, as it cannot be divided by.
    if (IAnimationPlayer* pipe = inputPipeAnimator.Get();
        pipe && config && config->TransformationDuration > 0.0f)
        pipe->SetFloat(SpeedMultiplierId,
                       referenceAnimationDuration / config->TransformationDuration);
}

// Every input the machine was given; an authored machine with none is reported as unworkable.
size_t SushiTransformationSite::UsedInputCount() const { return AuthoredInputCount(); }

ItemMoveOption SushiTransformationSite::OutputMoveOption() const {
    return Flight(SpitOutDelay, true, SpitOutJumpHeight, false);
}

void SushiTransformationSite::OnTransformationBegin() {
    SetPlayerEnabled(inputPipeAnimator.Get(), true);
}

void SushiTransformationSite::OnTransformationStopped() {
    SetPlayerEnabled(inputPipeAnimator.Get(), false);
}

void SushiTransformationSite::PlayWork() {
    if (IAnimationPlayer* pipe = inputPipeAnimator.Get()) pipe->SetTrigger(TransformTriggerId);
}

void SushiTransformationSite::BeforeOutput() {
    if (IAnimationPlayer* pipe = outputPipeAnimator.Get()) pipe->SetTrigger(SpitOutTriggerId);
}
