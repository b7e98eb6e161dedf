#pragma once

#include <memory>

#include "game/staff/StaffController.h"
#include "game/zoo/StateMachine.h"

class TrashBinSite;

namespace Faunel::Staff {

// The frame of every staff kind: its record from the staff configuration, and its state machine,
// built as the staff member is made, entered before its first frame, run after the common work
// of every frame and destroyed with it. A standby request reaches an idle staff member at once
// (Idle is entered again and sends it on to Standby); a busy one finishes its errand first.
//
// `TSelf` is the kind's controller, `TMachine` its state machine (a StateMachine over TSelf whose
// state types include Standby and Idle), `TConfig` its configuration record.
template <class TSelf, class TMachine, class TStateType, class TConfig>
class StateDrivenStaff : public StaffController {
public:
    // Null when the configuration has no record of the kind: the record's defaults hold then.
    const TConfig* Config() const { return machinery->config; }
    TStateType State() const { return machinery->stateMachine->CurrentStateType(); }
    TMachine* Machine() const { return machinery->stateMachine.get(); }

    void RequestStandbyState() override {
        StaffController::RequestStandbyState();
        TMachine* machine = Machine();
        if (machine && machine->CurrentState() && machine->CurrentStateType() == TStateType::Idle)
            machine->ChangeState(TStateType::Idle);
    }

    void Awake() override {
        StaffController::Awake();
        machinery->config = dynamic_cast<const TConfig*>(OwnRecord());
        machinery->stateMachine = std::make_unique<TMachine>(static_cast<TSelf&>(*this));
    }
    void Start() override { machinery->stateMachine->Start(); }
    void Update() override {
        StaffController::Update();
        machinery->stateMachine->Update();
    }
    void OnDestroy() override {
        if (machinery->stateMachine) machinery->stateMachine->Destroy();
        StaffController::OnDestroy();
    }

protected:
    StateDrivenStaff() = default;
    StateDrivenStaff(const StateDrivenStaff&) = default;

    void ChangeToIdle() override {
        if (machinery->stateMachine) machinery->stateMachine->ChangeState(TStateType::Idle);
    }

private:
    struct Machinery {
        const TConfig* config = nullptr;
        std::unique_ptr<TMachine> stateMachine;
    };
    PerInstance<Machinery> machinery;
};

// The standby all kinds share: the walk to the standby point, and standing there (the staff
// member switched off) until it is sent back to work.
template <class TContext, class TStateType>
class StandbyStateOf final : public StateMachine::StateMachine<TContext, TStateType>::StateBase {
    using Base = typename StateMachine::StateMachine<TContext, TStateType>::StateBase;

public:
    using Base::Base;
    TStateType StateType() const override { return TStateType::Standby; }
    void OnEnter() override { this->Context().MoveToStandbyPoint(); }
    void Update() override {
        TContext& staff = this->Context();
        if (staff.IsDestinationReached() || staff.IsWalkGivenUp()) staff.OnStandby();
    }
    void OnExit() override {}
    void OnDestroy() override {}
};

// The walk to the nearest bin and the emptying of the hand into it, for the kinds that carry
// things away. With no bin, or none within reach, what is in hand stays there and the way is
// tried again every DiscardRetryDelay rather than every frame.
class BinWalk {
public:
    void Begin(StaffController& staff);
    // Once at the bin: true, with `discarded` set to how many items went in (0 when it was
    // full). False while still on the way or waiting for a bin.
    bool Step(StaffController& staff, int& discarded);

private:
    Ref<TrashBinSite> bin;
    float retryTimer = 0.0f;
};

}  // namespace Faunel::Staff
