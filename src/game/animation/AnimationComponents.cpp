/*
 * Registers four component types with the component registry in one call; another type joins by
 * being added to the list.
 */
#include "game/animation/AnimationComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/animation/AnimatorGroup.h"
#include "game/animation/PipeAnimator.h"
#include "game/animation/ProceduralAnimator.h"
#include "game/animation/ScaleFadeEffect.h"

void RegisterAnimationComponents() {
    ComponentRegistry::Register<ProceduralAnimator, ScaleFadeEffect, PipeAnimator, AnimatorGroup>();
}
