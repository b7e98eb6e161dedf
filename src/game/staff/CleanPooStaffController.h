/*
 * Declares the cleaner, its state machine and the states that carry one errand from finding work
 * to emptying the hand. The controller owns what must survive a change of state, namely the
 * current task, while timers, subscriptions and the bin walk belong to the state that uses them.
 * States reach the controller through Context and pass control on with ChangeState.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/rx/Disposable.h"
#include "game/config/StaffConfigs.h"
#include "game/staff/StateDrivenStaff.h"
#include "game/staff/WorkTask.h"

namespace Faunel::Staff::CleanPoo {

// A full errand runs 1, 2, 3, 4 and back to 1; finding no poo at the enclosure shortens it to 1,
// 2, 3, 1.
enum class CleanPooStaffStateType : int32_t {
    Standby = 0,
    Idle = 1,
    MoveToZooSite = 2,
    CollectPoo = 3,
    DiscardHand = 4,
};

// Declared ahead because the machine names the controller, while the controller's base class needs
// the machine.
class CleanPooStaffController;

// Starts in Idle and builds the state objects through CreateState.
class CleanPooStaffStateMachine final
    : public StateMachine::StateMachine<CleanPooStaffController, CleanPooStaffStateType> {
public:
    explicit CleanPooStaffStateMachine(CleanPooStaffController& staff)
        : StateMachine(staff, CleanPooStaffStateType::Idle) {}

protected:
    std::unique_ptr<StateBase> CreateState(CleanPooStaffStateType stateType) override;
};

// Keeps the enclosures clean, which visitors need before they enjoy a visit: it strolls between
// idle points until the task finder names an enclosure with poo, takes as much as its hand holds
// and carries it to the nearest bin.
class CleanPooStaffController final
    : public StateDrivenStaff<CleanPooStaffController, CleanPooStaffStateMachine,
                              CleanPooStaffStateType, CleanPooStaffConfig> {
public:
    CleanPooStaffController() = default;
    CleanPooStaffController(const CleanPooStaffController&) = default;

    StaffType Type() const override { return StaffType::CleanPoo; }
    // Null when no task is held. The controller keeps its share of the task, so do not hold on to
    // this pointer past LeaveCurrentTask or GetNewTask.
    CleanPooTask* CurrentTask() const { return run->currentTask.get(); }

    // False leaves no task held. A task obtained here is not yet claimed; the caller does that.
    bool GetNewTask();
    void LeaveCurrentTask() override;
    // False when there is no enclosure to go to or the move is not accepted.
    bool MoveToZooSite();
    float IdlePointStayDuration() const;

private:
    struct Runtime {
        std::shared_ptr<CleanPooTask> currentTask;
    };
    PerInstance<Runtime> run;
};

using CleanPooStaffState = CleanPooStaffStateMachine::StateBase;

using StandbyState = StandbyStateOf<CleanPooStaffController, CleanPooStaffStateType>;

class IdleState final : public CleanPooStaffState {
public:
    using CleanPooStaffState::CleanPooStaffState;
    CleanPooStaffStateType StateType() const override { return CleanPooStaffStateType::Idle; }
    void OnEnter() override;
    void Update() override;
    // The callback captures this state, so both ways of ending it drop the subscription.
    void OnExit() override { cleanPooStaffNeededSubscription.Dispose(); }
    void OnDestroy() override { cleanPooStaffNeededSubscription.Dispose(); }

private:
    void OnCleanPooStaffNeeded();

    Rx::Disposable cleanPooStaffNeededSubscription;
    // Seconds until the next stroll; zero or less makes the next Update pick a point.
    float idlePointStayTimer = 0.0f;
};

class MoveToZooSiteState final : public CleanPooStaffState {
public:
    using CleanPooStaffState::CleanPooStaffState;
    CleanPooStaffStateType StateType() const override {
        return CleanPooStaffStateType::MoveToZooSite;
    }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}
};

class CollectPooState final : public CleanPooStaffState {
public:
    using CleanPooStaffState::CleanPooStaffState;
    CleanPooStaffStateType StateType() const override { return CleanPooStaffStateType::CollectPoo; }
    void OnEnter() override;
    // Empty because OnEnter has already moved on to another state.
    void Update() override {}
    void OnExit() override {}
    void OnDestroy() override {}
};

class DiscardHandState final : public CleanPooStaffState {
public:
    using CleanPooStaffState::CleanPooStaffState;
    CleanPooStaffStateType StateType() const override {
        return CleanPooStaffStateType::DiscardHand;
    }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}

private:
    // Keeps the walk's progress from Begin in OnEnter through the repeated Step calls in Update.
    BinWalk binWalk;
};

}  // namespace Faunel::Staff::CleanPoo
