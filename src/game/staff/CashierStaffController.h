#pragma once

#include <cstdint>
#include <memory>

#include "game/config/StaffConfigs.h"
#include "game/staff/StateDrivenStaff.h"

class CheckoutSite;

namespace Faunel::Staff::Cashier {

// A cashier never chases thieves; CatchThief keeps the numbering the other kinds share.
enum class CashierStaffStateType : int32_t {
    Standby = 0,
    Idle = 1,
    CatchThief = 2,
};

class CashierStaffController;

class CashierStaffStateMachine final
    : public StateMachine::StateMachine<CashierStaffController, CashierStaffStateType> {
public:
    explicit CashierStaffStateMachine(CashierStaffController& staff)
        : StateMachine(staff, CashierStaffStateType::Idle) {}

protected:
    std::unique_ptr<StateBase> CreateState(CashierStaffStateType stateType) override;
};

// Stands at its spot and, every CollectionMoneyInterval, takes all the money the visitors left
// at the checkout and credits it to the player: the bills fly to its body while the till is on
// screen and simply vanish otherwise.
class CashierStaffController final
    : public StateDrivenStaff<CashierStaffController, CashierStaffStateMachine,
                              CashierStaffStateType, CashierStaffConfig> {
public:
    // The first collection follows this soon after the cashier goes to work.
    static constexpr float FirstCollectionDelay = 0.5f;

    CashierStaffController() = default;
    CashierStaffController(const CashierStaffController&) = default;

    StaffType Type() const override { return StaffType::Cashier; }
    float CollectionMoneyInterval() const;

    // Where collected bills fly to: the authored body point, else the cashier itself.
    ::Transform* MiddleBodyPoint();
    // The checkout's whole pile, credited at once; the amount.
    int CollectMoney();
    // The cashier's fixed spot.
    void MoveToIdlePoint() override;

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        StaffController::Describe(a);
        a("middleBodyPoint", middleBodyPoint);
    }

private:
    Ref<::Transform> middleBodyPoint;

    struct Runtime {
        Ref<::CheckoutSite> checkoutSite;
        bool warnedNoCheckout = false;
    };
    PerInstance<Runtime> run;
};

using CashierStaffState = CashierStaffStateMachine::StateBase;

using StandbyState = StandbyStateOf<CashierStaffController, CashierStaffStateType>;

class IdleState final : public CashierStaffState {
public:
    using CashierStaffState::CashierStaffState;
    CashierStaffStateType StateType() const override { return CashierStaffStateType::Idle; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}

private:
    float collectMoneyTimer = 0.0f;
};

}  // namespace Faunel::Staff::Cashier
