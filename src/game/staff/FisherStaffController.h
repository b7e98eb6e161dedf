#pragma once

#include <cstdint>
#include <memory>

#include "engine/rx/Disposable.h"
#include "game/config/StaffConfigs.h"
#include "game/player/IFisherman.h"
#include "game/staff/StateDrivenStaff.h"
#include "game/staff/WorkTask.h"

namespace Faunel::Staff::Fisher {

enum class FisherStaffStateType : int32_t {
    Standby = 0,
    Idle = 1,
    MoveToFishingSite = 2,
    Fishing = 3,
};

class FisherStaffController;

class FisherStaffStateMachine final
    : public StateMachine::StateMachine<FisherStaffController, FisherStaffStateType> {
public:
    explicit FisherStaffStateMachine(FisherStaffController& staff)
        : StateMachine(staff, FisherStaffStateType::Idle) {}

protected:
    std::unique_ptr<StateBase> CreateState(FisherStaffStateType stateType) override;
};

// Keeps the fish piles full: walks to a fishing spot nobody has claimed whose pile has room,
// fishes there until the pile has stayed full for a moment and then looks for the next spot. The
// spot drives it as it drives the player, through IFisherman.
class FisherStaffController final
    : public StateDrivenStaff<FisherStaffController, FisherStaffStateMachine, FisherStaffStateType,
                              FisherStaffConfig>,
      public IFisherman {
public:
    // A full pile must stay full this long before the fisher leaves: a fish taken and the next
    // one caught do not send it away.
    static constexpr float FullPileLeaveDelay = 1.5f;

    FisherStaffController() = default;
    FisherStaffController(const FisherStaffController&) = default;

    StaffType Type() const override { return StaffType::Fisher; }
    FishingTask* CurrentTask() const { return run->currentTask.get(); }
    bool IsInFishingMode() const { return run->fishingMode; }

    // Asks the task finder; false (and no task held) when no spot wants a fisher.
    bool GetNewTask();
    // Leaves the spot if standing there, then gives the claim back.
    void LeaveCurrentTask() override;
    bool MoveToFishingSite();
    // The fisher's own spot when it has one, else a random idle point.
    void MoveToIdlePoint() override;

    CharacterAnimationController* AnimationController() const override { return Animation(); }
    void ToggleFishingMode(bool on) override;
    ::Transform* Transform() override { return GetTransform(); }
    void OnEnterFishingSite(IFishingSpot*, TriggerInteractRegion*) override {}

private:
    struct Runtime {
        std::shared_ptr<FishingTask> currentTask;
        bool fishingMode = false;
    };
    PerInstance<Runtime> run;
};

using FisherStaffState = FisherStaffStateMachine::StateBase;

using StandbyState = StandbyStateOf<FisherStaffController, FisherStaffStateType>;

class IdleState final : public FisherStaffState {
public:
    using FisherStaffState::FisherStaffState;
    FisherStaffStateType StateType() const override { return FisherStaffStateType::Idle; }
    void OnEnter() override;
    void Update() override {}
    void OnExit() override { fisherStaffNeededSubscription.Dispose(); }
    void OnDestroy() override { fisherStaffNeededSubscription.Dispose(); }

private:
    void OnFisherStaffNeeded();

    Rx::Disposable fisherStaffNeededSubscription;
};

class MoveToFishingSiteState final : public FisherStaffState {
public:
    using FisherStaffState::FisherStaffState;
    FisherStaffStateType StateType() const override {
        return FisherStaffStateType::MoveToFishingSite;
    }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}
};

class FishingState final : public FisherStaffState {
public:
    using FisherStaffState::FisherStaffState;
    FisherStaffStateType StateType() const override { return FisherStaffStateType::Fishing; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override { fishContainerStateSubscription.Dispose(); }
    void OnDestroy() override;

private:
    Rx::Disposable fishContainerStateSubscription;
};

}  // namespace Faunel::Staff::Fisher
