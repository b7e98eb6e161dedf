#pragma once

#include <cstdint>
#include <memory>

#include "game/staff/StaffController.h"
#include "game/staff/WorkTask.h"
#include "game/zoo/StateMachine.h"

struct FeedStaffConfig;

namespace Faunel::Staff::Feed {

enum class FeedStaffStateType : int32_t {
    Standby = 0,
    Idle = 1,
    MoveToFoodStorage = 2,
    FetchFood = 3,
    MoveToZooSite = 4,
    LoadFood = 5,
    DiscardHand = 6,
};

class FeedStaffController;

class FeedStaffStateMachine final
    : public StateMachine::StateMachine<FeedStaffController, FeedStaffStateType> {
public:
    explicit FeedStaffStateMachine(FeedStaffController& staff)
        : StateMachine(staff, FeedStaffStateType::Idle) {}

protected:
    std::unique_ptr<StateBase> CreateState(FeedStaffStateType stateType) override;
};

// Keeps the animals fed: waits at an idle point until the task finder names an enclosure with an
// empty trough and a food source holding its food, fetches as much as its hand takes, tops the
// trough up and throws what is left into the nearest bin.
class FeedStaffController final : public StaffController {
public:
    FeedStaffController() = default;
    FeedStaffController(const FeedStaffController&) = default;

    StaffType Type() const override { return StaffType::Feed; }
    const FeedStaffConfig* Config() const { return run->config; }
    FeedTask* CurrentTask() const { return run->currentTask.get(); }
    FeedStaffStateType State() const;
    FeedStaffStateMachine* Machine() const { return run->stateMachine.get(); }

    // Asks the task finder; false (and no task held) when there is no work.
    bool GetNewTask();
    void LeaveCurrentTask() override;
    // The task's food source or enclosure is gone.
    bool IsTaskTargetLost() const;
    bool MoveToFoodStorageSite();
    bool MoveToZooSite();

    void RequestStandbyState() override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

protected:
    void ChangeToIdle() override;

private:
    struct Runtime {
        const FeedStaffConfig* config = nullptr;
        std::shared_ptr<FeedTask> currentTask;
        std::unique_ptr<FeedStaffStateMachine> stateMachine;
    };
    PerInstance<Runtime> run;
};

}  // namespace Faunel::Staff::Feed
