#include "game/animation/AnimationComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/animation/ProceduralAnimator.h"
#include "game/animation/ScaleFadeEffect.h"

void RegisterAnimationComponents() {
    if (!ComponentRegistry::Find("ProceduralAnimator"))
        ComponentRegistry::Register<ProceduralAnimator>("ProceduralAnimator");
    if (!ComponentRegistry::Find("ScaleFadeEffect"))
        ComponentRegistry::Register<ScaleFadeEffect>("ScaleFadeEffect");
}
