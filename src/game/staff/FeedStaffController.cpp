/*
 * Holds a feeder's current task and turns it into walks, while the states decide when each step is
 * due. GetNewTask obtains a task, the two move methods read its food source and enclosure, and
 * LeaveCurrentTask gives it up. Each of them copes with having no task, so the states can call
 * them without checking.
 */
#include "game/staff/FeedStaffController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/GameplayConfig.h"
#include "game/config/StaffConfigs.h"
#include "game/sites/IItemSource.h"
#include "game/staff/FeedStaffStates.h"
#include "game/world/GameplayInterfaces.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Staff::Feed {

std::unique_ptr<FeedStaffStateMachine::StateBase> FeedStaffStateMachine::CreateState(
    FeedStaffStateType stateType) {
    switch (stateType) {
        case FeedStaffStateType::Standby:
            return std::make_unique<StandbyState>(*this);
        case FeedStaffStateType::Idle:
            return std::make_unique<IdleState>(*this);
        case FeedStaffStateType::MoveToFoodStorage:
            return std::make_unique<MoveToFoodStorageState>(*this);
        case FeedStaffStateType::FetchFood:
            return std::make_unique<FetchFoodState>(*this);
        case FeedStaffStateType::MoveToZooSite:
            return std::make_unique<MoveToZooSiteState>(*this);
        case FeedStaffStateType::LoadFood:
            return std::make_unique<LoadFoodState>(*this);
        case FeedStaffStateType::DiscardHand:
            return std::make_unique<DiscardHandState>(*this);
    }
    return nullptr;
}

// Replaces the held task without leaving it, so the previous one must be left first.
bool FeedStaffController::GetNewTask() {
    IGameplayManager* manager = IGameplayManager::Instance();
    run->currentTask = manager ? manager->GetFeedTask() : nullptr;
    return run->currentTask != nullptr;
}

void FeedStaffController::LeaveCurrentTask() {
    // The task is told before the reference to it is dropped.
    if (run->currentTask) run->currentTask->LeaveTask();
    run->currentTask = nullptr;
}

bool FeedStaffController::IsTaskTargetLost() const {
    const FeedTask* task = run->currentTask.get();
    // Holding no task counts as lost too, so a state that finds none ends its errand.
    return !task || !task->TargetZooSite() || !task->FoodSource();
}

bool FeedStaffController::MoveToFoodStorageSite() {
    const FeedTask* task = run->currentTask.get();
    ::Transform* point =
        task && task->FoodSource() ? task->FoodSource()->FetchItemPoint() : nullptr;
    // A source without a fetch point gives false and starts no walk; there is no substitute
    // position as there is for the enclosure.
    return point && MoveToPosition(point->Position());
}

bool FeedStaffController::MoveToZooSite() {
    const FeedTask* task = run->currentTask.get();
    const ::ZooSite* zoo = task ? task->TargetZooSite() : nullptr;
    ::Transform* point = zoo ? zoo->FoodLoadPoint() : nullptr;
    // Falls back to the enclosure's own position when it has no load point.
    if (!point && zoo) point = zoo->GetTransform();
    return point && MoveToPosition(point->Position());
}

// An errand under way ends first: Idle sends the staff member to standby when it comes back.
}  // namespace Faunel::Staff::Feed
