#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/rx/Disposable.h"
#include "game/config/StaffConfigs.h"
#include "game/player/IThiefCatcher.h"
#include "game/staff/StateDrivenStaff.h"

class GameObject;
namespace Faunel::Thief {
class ThiefController;
}

namespace Faunel::Staff::Security {

enum class SecurityStaffStateType : int32_t {
    Standby = 0,
    Idle = 1,
    CatchThief = 2,
};

class SecurityStaffController;

class SecurityStaffStateMachine final
    : public StateMachine::StateMachine<SecurityStaffController, SecurityStaffStateType> {
public:
    explicit SecurityStaffStateMachine(SecurityStaffController& guard)
        : StateMachine(guard, SecurityStaffStateType::Idle) {}

protected:
    std::unique_ptr<StateBase> CreateState(SecurityStaffStateType stateType) override;
};

// Waits at an idle point until a thief runs for it, then chases where the thief will be a
// moment from now. The thief notices the guard's touch, as it notices the keeper's: the guard
// turns, swings its baton and the thief falls. Bills a guard wins back are worth one coin each,
// whatever the visitors paid with them. Guards walk at their own configured speed; the zone's
// staff upgrades and the speed-up boost are for the other kinds.
class SecurityStaffController final
    : public StateDrivenStaff<SecurityStaffController, SecurityStaffStateMachine,
                              SecurityStaffStateType, SecurityStaffConfig>,
      public IThiefCatcher {
public:
    static constexpr float TurnDegreesPerSecond = 360.0f;
    static constexpr float CatchHitDelay = 0.7f;
    static constexpr float BillFlightDuration = 0.5f;
    static constexpr float BillMaxDelay = 0.2f;
    // Visitors and other staff step aside for a guard on a chase.
    static constexpr int ChaseAvoidancePriority = 5;

    SecurityStaffController() = default;
    SecurityStaffController(const SecurityStaffController&) = default;

    StaffType Type() const override { return StaffType::Security; }
    float MovementSpeed() const;

    // The zoo's thief, while one is about.
    Faunel::Thief::ThiefController* ActiveThief() const;
    bool IsFollowingThief() const { return run->isFollowingThief; }
    // Switched off, the guard also stops where it stands.
    void ToggleFollowingThief(bool following);
    // A guard has no thief mode of its own: the keeper's stick is what a theft takes away.
    void ToggleThiefMode(bool) {}

    ::Transform* MiddleBodyPoint() const override;
    void CollectMoneyItems(const std::vector<MoneyItem*>& moneyItems) override;
    void PlayCatchThiefAnimation(::Transform* thiefPoint,
                                 std::function<void()> doneAction) override;

    void RequestStandbyState() override;
    void OnStateDataChanged() override {}

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        StaffController::Describe(a);
        a("middleBodyPoint", middleBodyPoint);
        a("weaponRoot", weaponRoot);
        a("poofFXObject", poofFXObject);
        a("hitFXImpactPoint", hitFXImpactPoint);
        a("hitFXObject", hitFXObject);
    }

private:
    Ref<::Transform> middleBodyPoint;
    Ref<GameObject> weaponRoot;
    Ref<GameObject> poofFXObject;
    Ref<::Transform> hitFXImpactPoint;
    Ref<GameObject> hitFXObject;

    struct Runtime {
        bool isFollowingThief = false;
    };
    PerInstance<Runtime> run;
};

using SecurityStaffState = SecurityStaffStateMachine::StateBase;

using StandbyState = StandbyStateOf<SecurityStaffController, SecurityStaffStateType>;

class IdleState final : public SecurityStaffState {
public:
    using SecurityStaffState::SecurityStaffState;
    SecurityStaffStateType StateType() const override { return SecurityStaffStateType::Idle; }
    void OnEnter() override;
    void Update() override {}
    void OnExit() override { securityStaffNeededSubscription.Dispose(); }
    void OnDestroy() override { securityStaffNeededSubscription.Dispose(); }

private:
    void OnSecurityStaffNeeded();

    Rx::Disposable securityStaffNeededSubscription;
};

class CatchThiefState final : public SecurityStaffState {
public:
    // How often the chase aims afresh, and how far ahead of the thief.
    static constexpr float FollowThiefPathUpdateInterval = 0.5f;
    static constexpr float FollowThiefLookAhead = 0.3f;

    using SecurityStaffState::SecurityStaffState;
    SecurityStaffStateType StateType() const override { return SecurityStaffStateType::CatchThief; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}

private:
    float followThiefPathUpdateTimer = 0.0f;
};

}  // namespace Faunel::Staff::Security
