#pragma once

#include <cstdint>
#include <memory>

#include "game/config/StaffConfigs.h"
#include "game/staff/StateDrivenStaff.h"
#include "game/staff/WorkTask.h"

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
class FeedStaffController final
    : public StateDrivenStaff<FeedStaffController, FeedStaffStateMachine, FeedStaffStateType,
                              FeedStaffConfig> {
public:
    FeedStaffController() = default;
    FeedStaffController(const FeedStaffController&) = default;

    StaffType Type() const override { return StaffType::Feed; }
    FeedTask* CurrentTask() const { return run->currentTask.get(); }

    // Asks the task finder; false (and no task held) when there is no work.
    bool GetNewTask();
    void LeaveCurrentTask() override;
    // The task's food source or enclosure is gone.
    bool IsTaskTargetLost() const;
    bool MoveToFoodStorageSite();
    bool MoveToZooSite();

private:
    struct Runtime {
        std::shared_ptr<FeedTask> currentTask;
    };
    PerInstance<Runtime> run;
};

}  // namespace Faunel::Staff::Feed
