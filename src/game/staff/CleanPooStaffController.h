#pragma once

#include <cstdint>
#include <memory>

#include "engine/rx/Disposable.h"
#include "game/staff/StaffController.h"
#include "game/staff/WorkTask.h"
#include "game/zoo/StateMachine.h"

struct CleanPooStaffConfig;

namespace Faunel::Staff::CleanPoo {

enum class CleanPooStaffStateType : int32_t {
    Standby = 0,
    Idle = 1,
    MoveToZooSite = 2,
    CollectPoo = 3,
    DiscardHand = 4,
};

class CleanPooStaffController;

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
class CleanPooStaffController final : public StaffController {
public:
    CleanPooStaffController() = default;
    CleanPooStaffController(const CleanPooStaffController&) = default;

    StaffType Type() const override { return StaffType::CleanPoo; }
    const CleanPooStaffConfig* Config() const { return run->config; }
    CleanPooTask* CurrentTask() const { return run->currentTask.get(); }
    CleanPooStaffStateType State() const;
    CleanPooStaffStateMachine* Machine() const { return run->stateMachine.get(); }

    bool GetNewTask();
    void LeaveCurrentTask() override;
    bool MoveToZooSite();
    float IdlePointStayDuration() const;

    void RequestStandbyState() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void ChangeToIdle() override;

private:
    struct Runtime {
        const CleanPooStaffConfig* config = nullptr;
        std::shared_ptr<CleanPooTask> currentTask;
        std::unique_ptr<CleanPooStaffStateMachine> stateMachine;
    };
    PerInstance<Runtime> run;
};

using CleanPooStaffState = CleanPooStaffStateMachine::StateBase;

class StandbyState final : public CleanPooStaffState {
public:
    using CleanPooStaffState::CleanPooStaffState;
    CleanPooStaffStateType StateType() const override { return CleanPooStaffStateType::Standby; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}
};

class IdleState final : public CleanPooStaffState {
public:
    using CleanPooStaffState::CleanPooStaffState;
    CleanPooStaffStateType StateType() const override { return CleanPooStaffStateType::Idle; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override { cleanPooStaffNeededSubscription.Dispose(); }
    void OnDestroy() override { cleanPooStaffNeededSubscription.Dispose(); }

private:
    void OnCleanPooStaffNeeded();

    Rx::Disposable cleanPooStaffNeededSubscription;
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
    Ref<TrashBinSite> trashBinSite;
    float retryTimer = 0.0f;
};

}  // namespace Faunel::Staff::CleanPoo
