/*
 * Runs a guard that idles until the manager reports a thief, then keeps re-aiming its walk at
 * where the thief is heading. CatchThiefState drives the chase, while the catch itself comes from
 * outside through PlayCatchThiefAnimation, which stops the chase and plays a timed turn, swing and
 * hit. The isFollowingThief flag links the two: while it is off, the state stops steering but
 * still waits for the thief to be gone before it returns to Idle.
 */
#include "game/staff/SecurityStaffController.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/config/GameplayConfig.h"
#include "game/config/StaffConfigs.h"
#include "game/items/MoneyItem.h"
#include "game/persistence/GameplayData.h"
#include "game/services/SoundPlayer.h"
#include "game/thief/ThiefController.h"
#include "game/world/GameplayInterfaces.h"

namespace Faunel::Staff::Security {

using AnimationType = CharacterAnimationController::AnimationType;

std::unique_ptr<SecurityStaffStateMachine::StateBase> SecurityStaffStateMachine::CreateState(
    SecurityStaffStateType stateType) {
    switch (stateType) {
        case SecurityStaffStateType::Standby:
            return std::make_unique<StandbyState>(*this);
        case SecurityStaffStateType::Idle:
            return std::make_unique<IdleState>(*this);
        case SecurityStaffStateType::CatchThief:
            return std::make_unique<CatchThiefState>(*this);
    }
    return nullptr;
}

void SecurityStaffController::Awake() {
    // The base goes first because the agent used below is looked up during the staff's Awake.
    StateDrivenStaff::Awake();
    if (NavAgent* agent = Agent()) {
        // Set once and kept: OnStateDataChanged is overridden to do nothing, so the upgrade speeds
        // do not replace it.
        agent->SetSpeed(MovementSpeed());
        agent->SetAvoidancePriority(ChaseAvoidancePriority);
    }
    if (GameObject* weapon = weaponRoot.Get()) weapon->SetActive(true);
}

void SecurityStaffController::OnDestroy() {
    // Ends a catch still playing; the sequence is found by the target set at the end of
    // PlayCatchThiefAnimation.
    Tweens::Kill(this);
    StateDrivenStaff::OnDestroy();
}

float SecurityStaffController::MovementSpeed() const {
    // Without a config record the default value of a fresh SecurityStaffConfig applies.
    return Config() ? Config()->MovementSpeed : SecurityStaffConfig().MovementSpeed;
}

// Looks the thief up anew on each call and stores nothing, so callers should not keep the pointer
// across frames.
Faunel::Thief::ThiefController* SecurityStaffController::ActiveThief() const {
    const IGameplayManager* manager = IGameplayManager::Instance();
    GameObject* thief = manager ? manager->ActiveThief() : nullptr;
    return thief ? thief->GetComponent<Faunel::Thief::ThiefController>() : nullptr;
}

void SecurityStaffController::ToggleFollowingThief(bool following) {
    run->isFollowingThief = following;
    if (following) return;
    if (NavAgent* agent = Agent()) agent->Halt();
}

::Transform* SecurityStaffController::MiddleBodyPoint() const {
    return middleBodyPoint ? middleBodyPoint.Get() : GetTransform();
}

void SecurityStaffController::CollectMoneyItems(const std::vector<MoneyItem*>& moneyItems) {
    ::Transform* chest = MiddleBodyPoint();
    for (MoneyItem* bill : moneyItems) {
        if (!bill) continue;
        ItemMoveOption option;
        option.Duration = BillFlightDuration;
        // Random delays spread the bills out: the last one lands at most 0.2 + 0.5 = 0.7 s after
        // the call.
        option.Delay = Random::Range(0.0f, BillMaxDelay);
        option.Jump = true;
        option.JumpHeight = 0.0f;
        option.DestroyAfterMove = true;
        // Money is added on arrival, one coin per bill, so ten bills add ten. The callback
        // captures nothing and finds the manager again, so it does not rely on the guard still
        // existing.
        bill->MoveTo(chest, option, [] {
            IGameplayManager* manager = IGameplayManager::Instance();
            if (manager && manager->Data()) manager->Data()->AddMoney(1);
        });
    }
}

void SecurityStaffController::PlayCatchThiefAnimation(::Transform* thiefPoint,
                                                      std::function<void()> doneAction) {
    // Must come first, or the chase would set a new destination while the guard turns.
    ToggleFollowingThief(false);
    ::Transform* node = GetTransform();
    CharacterAnimationController* animation = Animation();
    // The catch plays over the walk-or-stand choice the staff make every frame.
    if (animation) {
        animation->IsExternallyControlled = true;
        animation->PlayAnimationExternalMode(AnimationType::Idle);
    }
    glm::vec3 toThief = (thiefPoint ? thiefPoint->Position() : node->Position()) - node->Position();
    // Dropping the height keeps the turn about the vertical axis, so the guard does not tilt
    // towards a thief on higher or lower ground.
    toThief.y = 0.0f;
    glm::quat facing = node->Rotation();
    // With no thief point, or one at the guard's own spot, the direction is near zero and has no
    // angle, so the present facing stays. Otherwise atan2(x, z) measures from +Z: a thief straight
    // along +X gives 90 degrees.
    if (glm::dot(toThief, toThief) > 1e-8f)
        facing = glm::angleAxis(std::atan2(toThief.x, toThief.z), glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat from = node->Rotation();
    // A quaternion and its negative are the same rotation. Flipping on a negative dot picks the
    // shorter way round, so the angle below stays within 180 degrees and the turn within 180 / 360
    // = 0.5 s.
    if (glm::dot(from, facing) < 0.0f) facing = -facing;
    const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(from) * facing)));

    Ref<SecurityStaffController> self = this;
    Sequence sequence = Tweens::NewSequence();
    // Turn, swing and hit run one after another. After a 90 degree turn of 0.25 s the swing
    // starts, and the hit lands 0.7 s later, at 0.95 s.
    sequence.Append(
        Tweens::RotateQuaternion(node, facing, angle / TurnDegreesPerSecond).SetEase(Ease::Linear));
    sequence.AppendCallback([self] {
        if (SecurityStaffController* guard = self.Get(); guard && guard->Animation())
            guard->Animation()->PlayAnimationExternalMode(AnimationType::Catch);
    });
    sequence.AppendInterval(CatchHitDelay);
    sequence.AppendCallback([self, doneAction = std::move(doneAction)] {
        // The effect and the animation hand-back need the guard; the sound and doneAction below
        // run without it, so the caller still hears that the catch is done.
        if (SecurityStaffController* guard = self.Get()) {
            if (GameObject* hit = guard->hitFXObject.Get()) {
                if (::Transform* impact = guard->hitFXImpactPoint.Get())
                    hit->GetTransform()->SetPosition(impact->Position());
                hit->SetActive(true);
            }
            if (CharacterAnimationController* animation = guard->Animation())
                animation->IsExternallyControlled = false;
        }
        SoundPlayer::Instance().Shot(TYPE_SOUND::Whack);
        if (doneAction) doneAction();
    });
    sequence.SetTarget(this);
}

void SecurityStaffController::RequestStandbyState() {
    ToggleFollowingThief(false);
    StateDrivenStaff::RequestStandbyState();
}

void IdleState::OnEnter() {
    SecurityStaffController& guard = Context();
    if (guard.IsStandbyRequested()) {
        ChangeState(SecurityStaffStateType::Standby);
        return;
    }
    guard.MoveToIdlePoint();
    if (IGameplayManager* manager = IGameplayManager::Instance())
        securityStaffNeededSubscription =
            manager->SecurityStaffNeededObservable().Subscribe([this] { OnSecurityStaffNeeded(); });
    // Covers a thief who was already about before the subscription was made.
    OnSecurityStaffNeeded();
}

void IdleState::OnSecurityStaffNeeded() {
    SecurityStaffController& guard = Context();
    if (guard.Machine()->CurrentState() != this || !guard.ActiveThief()) return;
    ChangeState(SecurityStaffStateType::CatchThief);
}

void CatchThiefState::OnEnter() {
    SecurityStaffController& guard = Context();
    if (!guard.ActiveThief()) {
        ChangeState(SecurityStaffStateType::Idle);
        return;
    }
    // Zero makes the first Update aim at once instead of waiting out an interval.
    followThiefPathUpdateTimer = 0.0f;
    guard.ToggleFollowingThief(true);
}

void CatchThiefState::Update() {
    SecurityStaffController& guard = Context();
    const Faunel::Thief::ThiefController* thief = guard.ActiveThief();
    // Tested before the following flag, because a catch switches following off and the guard must
    // still get back to Idle when the thief is gone.
    if (!thief) {
        guard.ToggleFollowingThief(false);
        ChangeState(SecurityStaffStateType::Idle);
        return;
    }
    if (!guard.IsFollowingThief()) return;
    followThiefPathUpdateTimer -= Time::DeltaTime();
    if (followThiefPathUpdateTimer > 0.0f) return;
    // Restarts from the full interval and drops any overshoot, so on slow frames the aims come
    // slightly more than 0.5 s apart.
    followThiefPathUpdateTimer = FollowThiefPathUpdateInterval;
    guard.MoveToPosition(thief->SampleFuturePosition(FollowThiefLookAhead));
}

}  // namespace Faunel::Staff::Security
