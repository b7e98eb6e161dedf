#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "game/config/ConfigEnums.h"

class FishingSite;
class IItemSource;
class ZooSite;

namespace Faunel::Staff {

enum class WorkTaskType : int32_t { Feed = 0, CleanPoo = 1, Fish = 2 };

// A job the task finder hands to one staff member. The staff member claims it, which marks the
// target so that nobody else of its kind is sent there, and leaves it when the errand ends; a
// target destroyed meanwhile reads as empty and has nothing left to unmark.
class IWorkTask {
public:
    virtual ~IWorkTask() = default;
    virtual WorkTaskType Type() const = 0;
    virtual void ClaimTask() = 0;
    // Does nothing unless this task holds the claim.
    virtual void LeaveTask() = 0;
    bool IsClaimed() const { return taskAssigned; }

protected:
    bool taskAssigned = false;
};

// Fetch the enclosure's food at `FoodSource` and fill its trough.
class FeedTask final : public IWorkTask {
public:
    FeedTask(::ZooSite* targetZooSite, IItemSource* foodSource);
    WorkTaskType Type() const override { return WorkTaskType::Feed; }
    ::ZooSite* TargetZooSite() const { return targetZooSite.Get(); }
    IItemSource* FoodSource() const { return foodSource.Get(); }
    // The enclosure's food; Any once the enclosure is gone.
    ::ItemType FoodType() const;
    void ClaimTask() override;
    void LeaveTask() override;

private:
    Ref<::ZooSite> targetZooSite;
    Ref<IItemSource> foodSource;
};

// Take the enclosure's poo to a bin.
class CleanPooTask final : public IWorkTask {
public:
    explicit CleanPooTask(::ZooSite* targetZooSite);
    WorkTaskType Type() const override { return WorkTaskType::CleanPoo; }
    ::ZooSite* TargetZooSite() const { return targetZooSite.Get(); }
    void ClaimTask() override;
    void LeaveTask() override;

private:
    Ref<::ZooSite> targetZooSite;
};

// Fish at the spot until its catch is full.
class FishingTask final : public IWorkTask {
public:
    explicit FishingTask(::FishingSite* targetFishingSite);
    WorkTaskType Type() const override { return WorkTaskType::Fish; }
    ::FishingSite* TargetFishingSite() const { return targetFishingSite.Get(); }
    void ClaimTask() override;
    void LeaveTask() override;

private:
    Ref<::FishingSite> targetFishingSite;
};

}  // namespace Faunel::Staff
