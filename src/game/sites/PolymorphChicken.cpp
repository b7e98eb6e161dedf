/*
 * Takes a chicken from egg through hatching and wandering to meat, showing one of three child
 * objects for each state. Initialize must come before Start, which otherwise goes straight to
 * meat. LifeRoutine waits out the egg, subscribes to the pick-up, reports the hatching and then
 * starts a new wander sequence every wanderCycleDuration. The pick-up ends all of that, and tweens
 * have this component as their target so that they can be killed together.
 */
#include "game/sites/PolymorphChicken.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/Tweens.h"

namespace {

// Facing along the point's forward direction, kept level.
glm::quat LevelFacing(const ::Transform& point, const glm::quat& fallback) {
    glm::vec3 forward = point.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    forward.y = 0.0f;
    // A point facing straight up or down has no level direction left, and normalizing a near-zero
    // vector would give no usable rotation.
    if (glm::dot(forward, forward) < 1e-8f) return fallback;
    return glm::quatLookAtLH(glm::normalize(forward), glm::vec3(0.0f, 1.0f, 0.0f));
}

}  // namespace

void PolymorphChicken::Initialize(int id, ::Transform* containerRoot, ::Transform* eggPoint,
                                  const std::vector<Ref<::Transform>>& wanderPoints,
                                  ChickenAction eggHatchedAction, ChickenAction pickedUpAction) {
    run->initialized = true;
    run->id = id;
    run->eggPoint = eggPoint;
    run->wanderPoints = wanderPoints;
    run->eggHatchedAction = std::move(eggHatchedAction);
    run->pickedUpAction = std::move(pickedUpAction);
    GetTransform()->SetParent(containerRoot, true);
}

void PolymorphChicken::Start() {
    run->chickenTransform = GetTransform();
    run->currentIdlePointIndex = 0;
    // Turned off on both paths, so neither the egg nor plain meat can be picked up from the start.
    if (::PickupableItem* item = pickupableItem.Get()) item->SetPickupableState(false);
    if (!run->initialized) {
        ChangeState(State::ChickenMeat);
        return;
    }
    run->life = Routines::Start(this, LifeRoutine());
}

Routine PolymorphChicken::LifeRoutine() {
    ChangeState(State::Egg);
    if (::Transform* nest = run->eggPoint.Get())
        run->chickenTransform->SetPositionAndRotation(nest->Position(), nest->Rotation());
    co_await WaitForSeconds(eggHatchDuration);

    ChangeState(State::Chicken);
    if (GameObject* chicken = chickenRoot.Get()) {
        ::Transform* body = chicken->GetTransform();
        body->SetLocalScale(glm::vec3(HatchStartScale));
        Tweens::Scale(body, 1.0f, HatchDuration).SetTarget(this);
    }
    if (::PickupableItem* item = pickupableItem.Get()) {
        Ref<PolymorphChicken> self = this;
        // Subscribed before eggHatchedAction runs, so a pick-up that the action makes possible is
        // not missed.
        run->pickedUp = item->PickedUpObservable().First().Subscribe([self] {
            if (PolymorphChicken* chicken = self.Get()) chicken->OnPickedUp();
        });
    }
    if (run->eggHatchedAction) run->eggHatchedAction(this);

    // Has no end of its own; OnPickedUp stops it through Routines::StopAll.
    while (true) {
        NextWanderCycle();
        co_await WaitForSeconds(wanderCycleDuration);
    }
}

void PolymorphChicken::ChangeState(State state) {
    run->state = state;
    if (GameObject* egg = eggRoot.Get()) egg->SetActive(state == State::Egg);
    if (GameObject* chicken = chickenRoot.Get()) chicken->SetActive(state == State::Chicken);
    if (GameObject* meat = chickenMeatRoot.Get()) meat->SetActive(state == State::ChickenMeat);
}

void PolymorphChicken::NextWanderCycle() {
    // A walk that has not arrived when the next cycle begins is cut short here, so two sequences
    // never move the body at once.
    StopCurrentMovement();
    const int count = static_cast<int>(run->wanderPoints.size());
    if (count == 0) return;
    // Any other point than the current one, each as likely.
    const int skip = count >= 2 ? Random::Range(0, count - 1) : 0;
    // With 4 points and index 2, skip is 0, 1 or 2, which gives 3, 0 or 1. With a single point the
    // result is always 0.
    run->currentIdlePointIndex = (run->currentIdlePointIndex + skip + 1) % count;
    Ref<::Transform> target = run->wanderPoints[static_cast<size_t>(run->currentIdlePointIndex)];
    if (!target || !run->chickenTransform) return;
    run->runningSequence = TweenSequenceExecutor::Execute(WanderSequence(std::move(target)));
}

// Turns to the target, walks there, takes on the point's facing and eats after EatDelay. The
// target is checked again after the turn and the walk, since it may be destroyed during either.
TweenGenerator PolymorphChicken::WanderSequence(Ref<::Transform> target) {
    ::Transform* body = run->chickenTransform.Get();
    PlayAnimation(AnimalAnimationType::IdleA);
    glm::vec3 level = target->Position();
    // Looking at a point at the body's own height keeps the chicken from tilting up or down.
    level.y = body->Position().y;
    co_yield Tweens::LookAt(body, level, TurnSpeed)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetTarget(this);
    if (!target) co_return;

    PlayAnimation(AnimalAnimationType::Walk);
    co_yield Tweens::Move(body, target->Position(), WalkSpeed)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetTarget(this);
    if (!target) co_return;

    PlayAnimation(AnimalAnimationType::IdleA);
    co_yield Tweens::RotateQuaternion(body, LevelFacing(*target, body->Rotation()), TurnSpeed)
        .SetSpeedBased()
        .SetEase(Ease::Linear)
        .SetTarget(this);
    co_yield Tweens::DelayedCall(EatDelay, [] {}).SetTarget(this);
    PlayAnimation(AnimalAnimationType::Eat);
}

void PolymorphChicken::StopCurrentMovement() { run->runningSequence.Stop(); }

void PolymorphChicken::PlayAnimation(AnimalAnimationType type) {
    IAnimationPlayer* animator = animalAnimator.Get();
    if (!animator) return;
    const int32_t trigger = AnimalAnimationTriggerId(type);
    animator->ResetTrigger(trigger);
    animator->SetTrigger(trigger);
}

// Sequence, tweens and life routine are stopped before the change to meat, so nothing goes on
// moving or animating it. The callback comes last and sees the finished state.
void PolymorphChicken::OnPickedUp() {
    StopCurrentMovement();
    Tweens::Kill(this);
    Routines::StopAll(this);
    if (::PickupableItem* item = pickupableItem.Get()) item->SetPickupableState(false);
    if (GameObject* poof = poofFX.Get()) poof->SetActive(true);
    ChangeState(State::ChickenMeat);
    if (run->pickedUpAction) run->pickedUpAction(this);
}

void PolymorphChicken::OnDestroy() {
    StopCurrentMovement();
    Tweens::Kill(this);
    run->pickedUp.Dispose();
}
