/*
 * Runs a thief's visit from its first frame to its removal, leaving the target and the loot to
 * subclasses. Start calls Begin, which places the thief and calls StartTheft; TheftRoutine then
 * shows the theft on camera, calls Steal, sends the thief towards an escape point and only then
 * switches on the sensor that makes it catchable. After that either the thief arrives and Escape
 * removes it, or OnTriggerEnter leads to OnCatched, which stops the routine and lets CaughtRoutine
 * finish the visit. OnDestroy cleans up after either ending.
 */
#include "game/thief/ThiefController.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/routine/RoutineRunner.h"
#include "game/config/GameplayConfig.h"
#include "game/foundation/RunTally.h"
#include "game/items/Item.h"
#include "game/player/WalkgridHelper.h"

namespace Faunel::Thief {

using AnimationType = CharacterAnimationController::AnimationType;

// A straight-line estimate that ignores bends in the path: at 2 units per second along x, a
// timeSpan of 0.5 gives a point 1 unit further along x. Without an agent it is the present
// position.
glm::vec3 ThiefController::SampleFuturePosition(float timeSpan) const {
    const glm::vec3 position = GetTransform()->Position();
    const NavAgent* agent = run->agent.Get();
    return agent ? position + agent->Velocity() * timeSpan : position;
}

bool ThiefController::IsDestinationReached() const {
    return WalkgridHelper::IsDestinationReached(run->agent.Get());
}

void ThiefController::WarpToPoint(::Transform* point) {
    if (!point) {
        Log::Warning("ThiefController: '" + GetGameObject()->Name() + "' warped to no point");
        return;
    }
    if (NavAgent* agent = run->agent.Get()) {
        agent->Warp(point->Position());
    } else {
        GetTransform()->SetPosition(point->Position());
    }
    GetTransform()->SetRotation(point->Rotation());
}

// The sensor is off until the getaway begins, so the thief cannot be caught while the camera is
// still showing the theft.
bool ThiefController::IsCatchable() const {
    const GameObject* sensor = sensorCollider.Get();
    return !run->caught && sensor && sensor->ActiveSelf();
}

IGameplayManager* ThiefController::Registry() const { return IGameplayManager::Instance(); }

void ThiefController::Awake() {
    run->agent = GetComponent<NavAgent>();
    if (!run->agent)
        Log::Error("ThiefController: '" + GetGameObject()->Name() +
                   "' has no navigation agent; it cannot run");
    // The camera keeps looking at where the thief was, whatever happens to the thief.
    if (GameObject* camera = vCamFollow.Get()) {
        camera->GetTransform()->SetParent(nullptr, true);
        camera->SetActive(false);
    }
    if (GameObject* sensor = sensorCollider.Get()) {
        sensor->SetActive(false);
    } else {
        Log::Warning("ThiefController: '" + GetGameObject()->Name() +
                     "' has no sensorCollider; nobody can catch it");
    }
    if (::ItemContainer* hand = itemContainer.Get()) {
        hand->Initialize(ContainerType::Both, ItemType::Any, HandCapacity);
        // The callback holds a Ref rather than this, so a change in the hand reported after the
        // thief is gone does nothing.
        Ref<ThiefController> self = this;
        run->handStateSubscription =
            hand->ObservableState().Subscribe([self](const ContainerState& state) {
                if (ThiefController* thief = self.Get())
                    thief->SetCarry(state != ContainerState::Empty);
            });
    } else {
        Log::Warning("ThiefController: '" + GetGameObject()->Name() +
                     "' has no itemContainer; it takes nothing");
    }
    const IGameplayManager* registry = Registry();
    const GameplayConfig* config = registry ? registry->Config() : nullptr;
    // Without a registry or its configuration the speed falls back to the default in ThiefConfig.
    if (NavAgent* agent = run->agent.Get())
        agent->SetSpeed(config ? config->Thief.MovementSpeed : ThiefConfig().MovementSpeed);
}

void ThiefController::Start() { Begin(); }

void ThiefController::StartTheft() { Routines::Start(this, TheftRoutine()); }

Routine ThiefController::TheftRoutine() {
    if (IGameplayManager* registry = Registry()) registry->ToggleJoystickInput(false);
    ToggleCameraWatch(true);
    co_await WaitForSeconds(CameraWatchDuration);

    // False means there was nothing to rob, and the visit ends without a run; OnDestroy then gives
    // the joystick back.
    if (!Steal()) {
        DestroyThief();
        co_return;
    }
    co_await WaitForSeconds(TakeDuration);

    // Fetched again after each wait instead of being kept, since the registry may disappear while
    // the routine sleeps.
    IGameplayManager* registry = Registry();
    if (::Transform* escapePoint = registry ? registry->GetRandomThiefEscapePoint(Type()) : nullptr)
        if (NavAgent* agent = run->agent.Get()) agent->SetDestination(escapePoint->Position());
    PlayAnimation(AnimationType::WalkRob);
    co_await WaitForSeconds(RunWatchDuration);

    ToggleCameraWatch(false);
    co_await WaitForSeconds(CameraReleaseDuration);

    if ((registry = Registry())) {
        registry->ToggleJoystickInput(true);
        registry->OnThiefAppear();
    }
    if (GameObject* sensor = sensorCollider.Get()) sensor->SetActive(true);
    run->escapeRunStarted = true;

    // Nothing in this loop looks for a catch; OnCatched ends it from outside by stopping the
    // routine.
    for (;;) {
        co_await WaitForSeconds(EscapeCheckInterval);
        // Without a way out (no escape point, or the agent lost) the thief is gone at once
        // rather than standing in the zoo for good.
        const NavAgent* agent = run->agent.Get();
        if (!agent || !agent->HasDestination() || IsDestinationReached()) {
            Escape();
            co_return;
        }
    }
}

void ThiefController::Escape() {
    // Pooled bills go back to their pool rather than down with the thief.
    if (::ItemContainer* hand = itemContainer.Get()) {
        Item* item = nullptr;
        // The loop follows the return value, not the pointer, because a removal can succeed and
        // still give a null item.
        while (hand->RemoveItem(item))
            if (item) item->DestroyItem(false);
    }
    DestroyThief();
}

void ThiefController::OnTriggerEnter(Collider* other) {
    if (!other || !IsCatchable()) return;
    if (!other->CompareTag(PlayerTag) && !other->CompareTag(SecurityStaffTag)) return;
    // The tagged collider may sit on a child object, so the catcher is searched for up through the
    // parents.
    IThiefCatcher* catcher = other->GetGameObject()->GetComponentInParent<IThiefCatcher>();
    if (!catcher) {
        Log::Warning("ThiefController: '" + other->GetGameObject()->Name() + "' is tagged " +
                     other->Tag() + " but cannot catch a thief");
        return;
    }
    OnCatched(catcher);
}

void ThiefController::OnCatched(IThiefCatcher* catcher) {
    // A second catcher touching the thief changes nothing: the first one keeps it, and the catch
    // is tallied once.
    if (!catcher || run->caught) return;
    run->caught = true;
    RunTally::Add("thievesCaught");
    if (NavAgent* agent = run->agent.Get()) agent->ResetPath();
    // TheftRoutine takes an agent without a destination for a finished escape. Left running after
    // the path reset, it could remove the thief in the middle of the catch animation.
    Routines::StopAll(this);
    if (GameObject* sensor = sensorCollider.Get()) sensor->SetActive(false);
    Ref<ThiefController> self = this;
    Ref<IThiefCatcher> catcherRef = catcher;
    // CaughtRoutine waits for the catcher to call back. Either side may be destroyed before then,
    // so both are held by Ref.
    catcher->PlayCatchThiefAnimation(GetTransform(), [self, catcherRef] {
        if (ThiefController* thief = self.Get())
            Routines::Start(thief, thief->CaughtRoutine(catcherRef));
    });
}

void ThiefController::MarkStolen() {
    // Steal may call this for each bill it takes, but a thief counts as one theft.
    if (run->stolen) return;
    run->stolen = true;
    RunTally::Add("thefts");
}

void ThiefController::PlayAnimation(AnimationType type) {
    if (CharacterAnimationController* animation = animationController.Get())
        animation->PlayAnimation(type);
}

void ThiefController::SetCarry(bool carry) {
    if (CharacterAnimationController* animation = animationController.Get())
        animation->SetCarryState(carry && !run->carryHidden);
}

// The flag is set first and never cleared here, so hand changes reported while the loot is being
// dropped cannot bring the carry pose back.
void ThiefController::HideCarryPose() {
    run->carryHidden = true;
    SetCarry(false);
}

void ThiefController::ToggleCameraWatch(bool on) {
    if (GameObject* camera = vCamFollow.Get()) camera->SetActive(on);
}

void ThiefController::DestroyThief() { Object::Destroy(GetGameObject()); }

void ThiefController::OnDestroy() {
    run->handStateSubscription.Dispose();
    // Awake detached the camera from the thief, so it would otherwise be left behind.
    if (GameObject* camera = vCamFollow.Get()) Object::Destroy(camera);
    IGameplayManager* registry = Registry();
    if (!registry) return;
    // Another thief's record is left alone; a thief nobody recorded still ends thief mode.
    const GameObject* active = registry->ActiveThief();
    if (!active || active == GetGameObject()) registry->OnThiefDestroyed();
    // A thief destroyed before its run, as when Steal fails, never reached the line in
    // TheftRoutine that gives the input back.
    registry->ToggleJoystickInput(true);
}

}  // namespace Faunel::Thief
