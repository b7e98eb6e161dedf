#pragma once

#include "engine/rx/Disposable.h"
#include "engine/tween/Tween.h"
#include "game/zoo/VisitorController.h"

namespace Faunel::Visitor {

using VisitorStateBase = VisitorStateMachine::StateBase;

// Chooses the next enclosure, or goes to pay when the tour is over.
class IdleState final : public VisitorStateBase {
public:
    using StateBase::StateBase;
    VisitorStateType StateType() const override { return VisitorStateType::Idle; }
    void OnEnter() override;
    void Update() override {}
    void OnExit() override {}
    void OnDestroy() override {}
};

// Walks to the reserved visit point and turns to face the enclosure.
class MoveToZooSiteState final : public VisitorStateBase {
public:
    static constexpr float TurnSpeed = 240.0f;
    using StateBase::StateBase;
    VisitorStateType StateType() const override { return VisitorStateType::MoveToZooSite; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
    void OnDestroy() override;

private:
    // Gives up this enclosure (its point is freed) and goes on with the tour.
    void GiveUp();
    Tween turn;
    bool reachVisitPoint = false;
};

// Watches the enclosure; the time counts down only while the visit is satisfying.
class ObserveZooSiteState final : public VisitorStateBase {
public:
    using StateBase::StateBase;
    VisitorStateType StateType() const override { return VisitorStateType::ObserveZooSite; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override;
    void OnDestroy() override;
    float VisitTimer() const { return visitTimer; }

private:
    void OnSatisfyingVisitStateChanged(bool satisfying);
    Rx::CompositeDisposable observeSubscriptions;
    float visitTimer = 0.0f;
    bool isSatisfyingVisit = true;
};

// Walks to the checkout and pays there; a visitor that cannot get there pays after standing
// still for the stuck time, having tried to give way to the others first.
class CheckoutState final : public VisitorStateBase {
public:
    using StateBase::StateBase;
    VisitorStateType StateType() const override { return VisitorStateType::Checkout; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}

private:
    void DoCheckout();
    bool stuckAvoidanceActive = false;
};

// Walks back to the gate and goes.
class LeaveState final : public VisitorStateBase {
public:
    using StateBase::StateBase;
    VisitorStateType StateType() const override { return VisitorStateType::Leave; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}

private:
    // No gate to walk to: the visitor goes where it stands.
    bool noWayOut = false;
};

}  // namespace Faunel::Visitor
