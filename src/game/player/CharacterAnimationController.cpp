/*
 * Turns animation requests into parameters of a figure's animation player. Ordinary requests are
 * dropped while the figure is externally controlled, and repeats of the current type are skipped
 * unless forced; external-mode requests bypass both checks. Both routes end in Play, which records
 * the type and then drives the player. Carry state and walk speed go straight to the player,
 * whoever controls the figure.
 */
#include "game/player/CharacterAnimationController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void CharacterAnimationController::Awake() {
    // An assigned player is kept; the search through the children is only a fallback.
    if (!characterAnimator) characterAnimator = GetComponentInChildren<IAnimationPlayer>(true);
}

void CharacterAnimationController::PlayAnimation(AnimationType type, bool forceTransition) {
    if (IsExternallyControlled) return;
    // Forcing lets the same one-shot play again, but does not override external control, which was
    // checked first.
    if (!forceTransition && type == currentAnimationType) return;
    Play(type);
}

void CharacterAnimationController::PlayAnimationExternalMode(AnimationType type) { Play(type); }

void CharacterAnimationController::Play(AnimationType type) {
    const int index = static_cast<int>(type);
    // Stops an out-of-range value before it is recorded as the current type or used to index the
    // trigger identifiers.
    if (index < 0 || index >= AnimationTypeCount) {
        Log::Warning("CharacterAnimationController: no animation of kind " + std::to_string(index));
        return;
    }
    currentAnimationType = type;
    IAnimationPlayer* animator = Animator();
    if (!animator) return;
    // Idle and walk are one blend driven by a bool; everything else is a one-shot trigger,
    // reset first so a stale trigger from an earlier request cannot fire twice.
    if (type == AnimationType::Idle || type == AnimationType::Walk) {
        animator->SetBool(walkBoolID, type == AnimationType::Walk);
        return;
    }
    animator->ResetTrigger(animationIDs[static_cast<size_t>(index)]);
    animator->SetTrigger(animationIDs[static_cast<size_t>(index)]);
}

void CharacterAnimationController::SetCarryState(bool carry) {
    if (IAnimationPlayer* animator = Animator())
        animator->SetLayerWeight(CarryLayer, carry ? 1.0f : 0.0f);
}

void CharacterAnimationController::SetWalkSpeed(float speed) {
    if (IAnimationPlayer* animator = Animator()) animator->SetFloat(walkSpeedMultiplierID, speed);
}

IAnimationPlayer* CharacterAnimationController::Animator() {
    IAnimationPlayer* animator = characterAnimator.Get();
    if (!animator && !warnedNoAnimator) {
        // The flag limits the warning to one per controller, while the reference is still looked
        // up at each call.
        warnedNoAnimator = true;
        Log::Warning("CharacterAnimationController: '" + GetGameObject()->Name() +
                     "' has no animation player; animation requests are dropped");
    }
    return animator;
}
