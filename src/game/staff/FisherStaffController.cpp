/*
 * Runs a worker that takes a fishing task, walks to its site and fishes until the pile there has
 * stayed full. IdleState gets and claims the task, MoveToFishingSiteState waits for the walk to
 * end, and FishingState enters the site and watches its pile. The states share the task held by
 * the controller. OnExit does not give that task back, so a path that abandons it must call
 * LeaveCurrentTask before changing to Idle.
 */
#include "game/staff/FisherStaffController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "game/config/GameplayConfig.h"
#include "game/config/StaffConfigs.h"
#include "game/sites/FishingSite.h"
#include "game/world/GameplayInterfaces.h"

namespace Faunel::Staff::Fisher {

// Builds a new state object per call, bound to this machine. A value outside the enum yields null.
std::unique_ptr<FisherStaffStateMachine::StateBase> FisherStaffStateMachine::CreateState(
    FisherStaffStateType stateType) {
    switch (stateType) {
        case FisherStaffStateType::Standby:
            return std::make_unique<StandbyState>(*this);
        case FisherStaffStateType::Idle:
            return std::make_unique<IdleState>(*this);
        case FisherStaffStateType::MoveToFishingSite:
            return std::make_unique<MoveToFishingSiteState>(*this);
        case FisherStaffStateType::Fishing:
            return std::make_unique<FishingState>(*this);
    }
    return nullptr;
}

// Overwrites whatever task was held, so call it only when none is. The task is not claimed here;
// IdleState does that straight after.
bool FisherStaffController::GetNewTask() {
    IGameplayManager* manager = IGameplayManager::Instance();
    run->currentTask = manager ? manager->GetFishingTask() : nullptr;
    return run->currentTask != nullptr;
}

// The site is reached through the task, so it is left first, then the claim goes back, and the
// pointer is cleared last. With no task held this does nothing beyond ending a leftover fishing
// mode, so calling it twice does no harm.
void FisherStaffController::LeaveCurrentTask() {
    if (FishingTask* task = run->currentTask.get()) {
        if (FishingSite* site = task->TargetFishingSite()) site->TryLeave(this);
        task->LeaveTask();
    }
    // A spot destroyed under the fisher cannot switch it back itself.
    if (run->fishingMode) ToggleFishingMode(false);
    run->currentTask = nullptr;
}

bool FisherStaffController::MoveToFishingSite() {
    const FishingTask* task = run->currentTask.get();
    const FishingSite* site = task ? task->TargetFishingSite() : nullptr;
    ::Transform* point = site ? site->FisherStandPoint() : nullptr;
    return point && MoveToPosition(point->Position());
}

void FisherStaffController::MoveToIdlePoint() {
    if (::Transform* point = IdleStopPoint()) {
        MoveToPointAndRotate(point);
        return;
    }
    StaffController::MoveToIdlePoint();
}

// While fishing the spot owns the fisher's pose and moves: the agent stops steering the body
// (it would turn and nudge it off the stand) until fishing ends where the spot left it.
void FisherStaffController::ToggleFishingMode(bool on) {
    run->fishingMode = on;
    if (CharacterAnimationController* animation = Animation()) {
        animation->PlayAnimation(CharacterAnimationController::AnimationType::Idle);
        animation->IsExternallyControlled = on;
    }
    NavAgent* agent = Agent();
    if (!agent) return;
    if (on) {
        agent->ResetPath();
    } else {
        // Puts the agent where the body stands now, before position updates resume below;
        // otherwise the agent could carry on from the place it held before fishing.
        agent->Warp(GetTransform()->Position());
    }
    agent->SetUpdateRotation(!on);
    agent->SetUpdatePosition(!on);
}

// A fishing fisher hears it only once its spot is full and it comes back to Idle.
void IdleState::OnEnter() {
    FisherStaffController& fisher = Context();
    if (fisher.IsStandbyRequested()) {
        ChangeState(FisherStaffStateType::Standby);
        return;
    }
    fisher.MoveToIdlePoint();
    if (IGameplayManager* manager = IGameplayManager::Instance())
        fisherStaffNeededSubscription =
            manager->FisherStaffNeededObservable().Subscribe([this] { OnFisherStaffNeeded(); });
    // Asks once right away, since a spot may have come free before the subscription existed.
    OnFisherStaffNeeded();
}

void IdleState::OnFisherStaffNeeded() {
    FisherStaffController& fisher = Context();
    // The state check comes first so that a late call cannot reach GetNewTask and overwrite the
    // task of a fisher already at work.
    if (fisher.Machine()->CurrentState() != this || !fisher.GetNewTask()) return;
    fisher.CurrentTask()->ClaimTask();
    ChangeState(FisherStaffStateType::MoveToFishingSite);
}

void MoveToFishingSiteState::OnEnter() { Context().MoveToFishingSite(); }

void MoveToFishingSiteState::Update() {
    FisherStaffController& fisher = Context();
    const FishingTask* task = fisher.CurrentTask();
    // Losing the task or site, or a failed walk, is tested before arrival, so FishingState is not
    // entered for a spot that has gone.
    if (!task || !task->TargetFishingSite() || fisher.IsWalkGivenUp()) {
        fisher.LeaveCurrentTask();
        ChangeState(FisherStaffStateType::Idle);
        return;
    }
    if (fisher.IsDestinationReached()) ChangeState(FisherStaffStateType::Fishing);
}

void FishingState::OnEnter() {
    FisherStaffController& fisher = Context();
    const FishingTask* task = fisher.CurrentTask();
    FishingSite* site = task ? task->TargetFishingSite() : nullptr;
    // Someone else fishes there already: the spot goes back to the finder.
    if (!site || !site->TryEnter(&fisher)) {
        fisher.LeaveCurrentTask();
        ChangeState(FisherStaffStateType::Idle);
        return;
    }
    ItemContainer* pile = site->ItemContainer();
    // With no pile there is no full signal; Update still ends the state once the task or its site
    // is gone.
    if (!pile) return;
    // Throttle stands before Where so that a change away from Full also restarts the wait. If the
    // pile fills at 0 s and loses a fish at 0.5 s, the value passed on at 2.0 s is not Full and
    // the fisher stays. Filtering first would hide the loss and send it away at 1.5 s.
    fishContainerStateSubscription =
        pile->ObservableState()
            .Throttle(FisherStaffController::FullPileLeaveDelay)
            .Where([](ContainerState state) { return state == ContainerState::Full; })
            .Subscribe([this](ContainerState) {
                Context().LeaveCurrentTask();
                ChangeState(FisherStaffStateType::Idle);
            });
}

void FishingState::Update() {
    FisherStaffController& fisher = Context();
    const FishingTask* task = fisher.CurrentTask();
    if (task && task->TargetFishingSite()) return;
    fisher.LeaveCurrentTask();
    ChangeState(FisherStaffStateType::Idle);
}

// Teardown does not go through the paths above that give the task back, so it is done here.
void FishingState::OnDestroy() {
    fishContainerStateSubscription.Dispose();
    Context().LeaveCurrentTask();
}

}  // namespace Faunel::Staff::Fisher
