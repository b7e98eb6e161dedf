/*
 * Declares the states a feeding staff member moves through under FeedStaffStateMachine: idling,
 * walking to a food storage, fetching, walking to a zoo site, loading, and emptying the hand. Each
 * class here names its enum value through StateType and does its work in OnEnter and Update.
 * Progress flags and timers are fields of the state that needs them. The states holding a
 * subscription drop it in both OnExit and OnDestroy, so its callback ends with the state whichever
 * way the state ends.
 */
#pragma once

#include "engine/rx/Disposable.h"
#include "game/staff/FeedStaffController.h"

class TrashBinSite;

namespace Faunel::Staff::Feed {

using FeedStaffState = FeedStaffStateMachine::StateBase;

using StandbyState = StandbyStateOf<FeedStaffController, FeedStaffStateType>;

class IdleState final : public FeedStaffState {
public:
    using FeedStaffState::FeedStaffState;
    FeedStaffStateType StateType() const override { return FeedStaffStateType::Idle; }
    void OnEnter() override;
    void Update() override {}
    // Leaving Idle ends the subscription, so news of work cannot pull the staff member out of a
    // job it has already begun.
    void OnExit() override { feedStaffNeededSubscription.Dispose(); }
    void OnDestroy() override { feedStaffNeededSubscription.Dispose(); }

private:
    void OnFeedStaffNeeded();

    Rx::Disposable feedStaffNeededSubscription;
};

class MoveToFoodStorageState final : public FeedStaffState {
public:
    using FeedStaffState::FeedStaffState;
    FeedStaffStateType StateType() const override { return FeedStaffStateType::MoveToFoodStorage; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}
};

class FetchFoodState final : public FeedStaffState {
public:
    using FeedStaffState::FeedStaffState;
    FeedStaffStateType StateType() const override { return FeedStaffStateType::FetchFood; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override { foodStorageStateSubscription.Dispose(); }
    void OnDestroy() override { foodStorageStateSubscription.Dispose(); }

private:
    void Fetch();

    bool foodFetched = false;
    float waitTimer = 0.0f;
    Rx::Disposable foodStorageStateSubscription;
};

class MoveToZooSiteState final : public FeedStaffState {
public:
    using FeedStaffState::FeedStaffState;
    FeedStaffStateType StateType() const override { return FeedStaffStateType::MoveToZooSite; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}
};

class LoadFoodState final : public FeedStaffState {
public:
    using FeedStaffState::FeedStaffState;
    FeedStaffStateType StateType() const override { return FeedStaffStateType::LoadFood; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override { foodContainerStateSubscription.Dispose(); }
    void OnDestroy() override { foodContainerStateSubscription.Dispose(); }

private:
    void Load();

    bool foodLoaded = false;
    float waitTimer = 0.0f;
    Rx::Disposable foodContainerStateSubscription;
};

class DiscardHandState final : public FeedStaffState {
public:
    using FeedStaffState::FeedStaffState;
    FeedStaffStateType StateType() const override { return FeedStaffStateType::DiscardHand; }
    void OnEnter() override;
    void Update() override;
    void OnExit() override {}
    void OnDestroy() override {}

private:
    // Keeps the chosen bin and the retry countdown between frames. Begin has to run before Step;
    // Step then returns true once the staff member has arrived and the hand has been offered to
    // the bin.
    BinWalk binWalk;
};

}  // namespace Faunel::Staff::Feed
