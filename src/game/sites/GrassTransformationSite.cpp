/*
 * Drives the intake pipe's animator alongside the base class's transformations: its speed is set
 * once at start, the player is enabled only while transforming, and PlayWork triggers the clip.
 */
#include "game/sites/GrassTransformationSite.h"

#include "game/config/SiteConfigs.h"

void GrassTransformationSite::Initialize() {
    TransformationSite::Initialize();
    const TransformationSiteConfig* config = TransformationConfig();
    // So that one intake clip lasts exactly one transformation.
    if (IAnimationPlayer* pipe = inputPipeAnimator.Get();
        pipe && config && config->TransformationDuration > 0.0f)
        pipe->SetFloat(SpeedMultiplierId,
                       referenceAnimationDuration / config->TransformationDuration);
}

void GrassTransformationSite::OnTransformationBegin() {
    SetPlayerEnabled(inputPipeAnimator.Get(), true);
}

void GrassTransformationSite::OnTransformationStopped() {
    SetPlayerEnabled(inputPipeAnimator.Get(), false);
}

void GrassTransformationSite::PlayWork() {
    if (IAnimationPlayer* pipe = inputPipeAnimator.Get()) pipe->SetTrigger(TransformTriggerId);
}
