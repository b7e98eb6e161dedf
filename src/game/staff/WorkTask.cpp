/*
 * Each task here is a claim on one site. ClaimTask raises a flag on the site and remembers that in
 * taskAssigned; LeaveTask lowers both again. The site is looked up through its Ref on every call,
 * so a task may outlive it.
 */
#include "game/staff/WorkTask.h"

#include "game/sites/FishingSite.h"
#include "game/sites/IItemSource.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Staff {

FeedTask::FeedTask(::ZooSite* targetZooSite, IItemSource* foodSource)
    : targetZooSite(targetZooSite), foodSource(foodSource) {}

::ItemType FeedTask::FoodType() const {
    const ::ZooSite* zoo = targetZooSite.Get();
    return zoo ? zoo->FoodType() : ::ItemType::Any;
}

void FeedTask::ClaimTask() {
    // With the zoo gone the task still counts as claimed, and LeaveTask later resets it as usual.
    if (::ZooSite* zoo = targetZooSite.Get()) *zoo->FeedTaskAssigned = true;
    taskAssigned = true;
}

void FeedTask::LeaveTask() {
    // Without this check a task that never claimed would clear the flag another task had set on
    // the same enclosure.
    if (!taskAssigned) return;
    if (::ZooSite* zoo = targetZooSite.Get()) *zoo->FeedTaskAssigned = false;
    taskAssigned = false;
}

CleanPooTask::CleanPooTask(::ZooSite* targetZooSite) : targetZooSite(targetZooSite) {}

void CleanPooTask::ClaimTask() {
    if (::ZooSite* zoo = targetZooSite.Get()) *zoo->CleanPooTaskAssigned = true;
    taskAssigned = true;
}

void CleanPooTask::LeaveTask() {
    if (!taskAssigned) return;
    if (::ZooSite* zoo = targetZooSite.Get()) *zoo->CleanPooTaskAssigned = false;
    taskAssigned = false;
}

FishingTask::FishingTask(::FishingSite* targetFishingSite) : targetFishingSite(targetFishingSite) {}

void FishingTask::ClaimTask() {
    if (::FishingSite* spot = targetFishingSite.Get()) *spot->FishingTaskAssigned = true;
    taskAssigned = true;
}

void FishingTask::LeaveTask() {
    if (!taskAssigned) return;
    if (::FishingSite* spot = targetFishingSite.Get()) *spot->FishingTaskAssigned = false;
    taskAssigned = false;
}

}  // namespace Faunel::Staff
