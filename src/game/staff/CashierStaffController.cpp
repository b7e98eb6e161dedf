/*
 * Collects the checkout's money on a timer while the cashier is in its Idle state. Entering Idle
 * sends the cashier to its spot and starts the countdown; when it runs out, Update restarts it and
 * calls CollectMoney, which passes the body point to the checkout. The checkout reference is
 * shared through the controller, so it outlasts changes of state.
 */
#include "game/staff/CashierStaffController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/config/GameplayConfig.h"
#include "game/config/StaffConfigs.h"
#include "game/sites/CheckoutSite.h"
#include "game/world/GameplayInterfaces.h"

namespace Faunel::Staff::Cashier {

namespace {

::CheckoutSite* RegistryCheckout() {
    const IGameplayManager* manager = IGameplayManager::Instance();
    // The cast gives null for a missing checkout as well as for one of another class.
    return manager ? dynamic_cast<::CheckoutSite*>(manager->CheckoutSite()) : nullptr;
}

}  // namespace

std::unique_ptr<CashierStaffStateMachine::StateBase> CashierStaffStateMachine::CreateState(
    CashierStaffStateType stateType) {
    switch (stateType) {
        case CashierStaffStateType::Standby:
            return std::make_unique<StandbyState>(*this);
        case CashierStaffStateType::Idle:
            return std::make_unique<IdleState>(*this);
        // A cashier has no state object for this value, so requesting it yields null.
        case CashierStaffStateType::CatchThief:
            return nullptr;
    }
    return nullptr;
}

void CashierStaffController::Awake() {
    StateDrivenStaff::Awake();
    run->checkoutSite = RegistryCheckout();
}

float CashierStaffController::CollectionMoneyInterval() const {
    // Without a config record the interval comes from a default-constructed one.
    return Config() ? Config()->CollectionMoneyInterval
                    : CashierStaffConfig().CollectionMoneyInterval;
}

::Transform* CashierStaffController::MiddleBodyPoint() {
    if (::Transform* point = middleBodyPoint.Get()) return point;
    return GetTransform();
}

int CashierStaffController::CollectMoney() {
    // A checkout that registers after the room made its cashier is found at the next collection.
    if (!run->checkoutSite) run->checkoutSite = RegistryCheckout();
    ::CheckoutSite* checkout = run->checkoutSite.Get();
    if (!checkout) {
        if (!run->warnedNoCheckout)
            Log::Warning("CashierStaffController: '" + GetGameObject()->Name() +
                         "' finds no checkout to collect from");
        // Collection is retried at each interval, so the flag keeps the warning to one per
        // cashier.
        run->warnedNoCheckout = true;
        return 0;
    }
    return checkout->CollectMoney(MiddleBodyPoint());
}

void CashierStaffController::MoveToIdlePoint() { MoveToPointAndRotate(IdleStopPoint()); }

void IdleState::OnEnter() {
    CashierStaffController& cashier = Context();
    if (cashier.IsStandbyRequested()) {
        ChangeState(CashierStaffStateType::Standby);
        return;
    }
    cashier.MoveToIdlePoint();
    collectMoneyTimer = CashierStaffController::FirstCollectionDelay;
}

// The till is emptied from wherever the cashier is, also while it still walks to its spot.
void IdleState::Update() {
    collectMoneyTimer -= Time::DeltaTime();
    // With a first delay of 0.5 and frames of 0.2 seconds the timer reads 0.3, 0.1, then -0.1, so
    // the third update collects. The overshoot is dropped, not carried into the next interval.
    if (collectMoneyTimer > 0.0f) return;
    collectMoneyTimer = Context().CollectionMoneyInterval();
    Context().CollectMoney();
}

}  // namespace Faunel::Staff::Cashier
