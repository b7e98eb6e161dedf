/*
 * Runs a cleaner's errand as a chain of states around one task held by the controller. Idle
 * obtains and claims a task, MoveToZooSite walks to the enclosure, CollectPoo fills the hand, and
 * DiscardHand walks to a bin before Idle starts again. The task is left once the poo is collected
 * or the errand fails, so the bin walk runs without one.
 */
#include "game/staff/CleanPooStaffController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/config/GameplayConfig.h"
#include "game/config/StaffConfigs.h"
#include "game/foundation/RunTally.h"
#include "game/items/ItemContainer.h"
#include "game/sites/TrashBinSite.h"
#include "game/world/GameplayInterfaces.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Staff::CleanPoo {

std::unique_ptr<CleanPooStaffStateMachine::StateBase> CleanPooStaffStateMachine::CreateState(
    CleanPooStaffStateType stateType) {
    switch (stateType) {
        case CleanPooStaffStateType::Standby:
            return std::make_unique<StandbyState>(*this);
        case CleanPooStaffStateType::Idle:
            return std::make_unique<IdleState>(*this);
        case CleanPooStaffStateType::MoveToZooSite:
            return std::make_unique<MoveToZooSiteState>(*this);
        case CleanPooStaffStateType::CollectPoo:
            return std::make_unique<CollectPooState>(*this);
        case CleanPooStaffStateType::DiscardHand:
            return std::make_unique<DiscardHandState>(*this);
    }
    return nullptr;
}

float CleanPooStaffController::IdlePointStayDuration() const {
    return Config() ? Config()->IdlePointStayDuration : CleanPooStaffConfig().IdlePointStayDuration;
}

// Overwrites the held task without leaving it, so call it only when none is held. The states keep
// to this by leaving their task before they return to Idle.
bool CleanPooStaffController::GetNewTask() {
    IGameplayManager* manager = IGameplayManager::Instance();
    run->currentTask = manager ? manager->GetCleanPooTask() : nullptr;
    return run->currentTask != nullptr;
}

void CleanPooStaffController::LeaveCurrentTask() {
    // Harmless when no task is held, so callers need not check first.
    if (run->currentTask) run->currentTask->LeaveTask();
    run->currentTask = nullptr;
}

bool CleanPooStaffController::MoveToZooSite() {
    const CleanPooTask* task = run->currentTask.get();
    const ::ZooSite* zoo = task ? task->TargetZooSite() : nullptr;
    ::Transform* point = zoo ? zoo->PooCollectPoint() : nullptr;
    // An enclosure without a collect point is approached at its own position.
    if (!point && zoo) point = zoo->GetTransform();
    return point && MoveToPosition(point->Position());
}

// Unlike a feeder, a cleaner keeps what a full bin left in its hand and adds to it at the next
// enclosure.
void IdleState::OnEnter() {
    CleanPooStaffController& staff = Context();
    if (staff.IsStandbyRequested()) {
        ChangeState(CleanPooStaffStateType::Standby);
        return;
    }
    staff.MoveToIdlePoint();
    if (IGameplayManager* manager = IGameplayManager::Instance())
        cleanPooStaffNeededSubscription =
            manager->CleanPooStaffNeededObservable().Subscribe([this] { OnCleanPooStaffNeeded(); });
    // Work may already be waiting when Idle is entered, so it asks once directly besides listening
    // for the signal.
    OnCleanPooStaffNeeded();
    idlePointStayTimer = staff.IdlePointStayDuration();
}

void IdleState::OnCleanPooStaffNeeded() {
    CleanPooStaffController& staff = Context();
    // The state check comes first, so a signal that arrives after Idle was left takes no task.
    if (staff.Machine()->CurrentState() != this || !staff.GetNewTask()) return;
    staff.CurrentTask()->ClaimTask();
    ChangeState(CleanPooStaffStateType::MoveToZooSite);
}

void IdleState::Update() {
    if (idlePointStayTimer <= 0.0f) {
        Context().MoveToIdlePoint();
        // The countdown restarts as the walk begins, so the stay includes the time spent walking.
        idlePointStayTimer = Context().IdlePointStayDuration();
    } else {
        idlePointStayTimer -= Time::DeltaTime();
    }
}

void MoveToZooSiteState::OnEnter() { Context().MoveToZooSite(); }

void MoveToZooSiteState::Update() {
    CleanPooStaffController& staff = Context();
    const CleanPooTask* task = staff.CurrentTask();
    if (!task || !task->TargetZooSite() || staff.IsWalkGivenUp()) {
        // Left before the change, because Idle asks for a new task on entry.
        staff.LeaveCurrentTask();
        ChangeState(CleanPooStaffStateType::Idle);
        return;
    }
    if (staff.IsDestinationReached()) ChangeState(CleanPooStaffStateType::CollectPoo);
}

// The whole transfer happens on entry and the state is left at once. An enclosure found empty
// leads straight back to Idle.
void CollectPooState::OnEnter() {
    CleanPooStaffController& staff = Context();
    const CleanPooTask* task = staff.CurrentTask();
    ZooSite* zoo = task ? task->TargetZooSite() : nullptr;
    ItemContainer* poo = zoo ? zoo->PooContainer() : nullptr;
    ItemContainer* hand = staff.ItemContainer();
    CleanPooStaffStateType next = CleanPooStaffStateType::Idle;
    if (poo && hand && !poo->IsEmpty()) {
        Item* item = nullptr;
        // With room for two items and five in the enclosure, two are taken and three stay. IsFull
        // is tested first, so nothing is removed that the hand has no room for.
        while (!hand->IsFull() && poo->RemoveItem(item)) {
            if (!hand->AddItem(item)) {
                // A refused item goes back without animation, since it has already been taken out
                // of the enclosure.
                poo->AddItem(item, ItemMoveOption::Instant());
                break;
            }
        }
        // Chosen even if the hand was full on arrival and took nothing, so that it gets emptied.
        next = CleanPooStaffStateType::DiscardHand;
    }
    staff.LeaveCurrentTask();
    ChangeState(next);
}

void DiscardHandState::OnEnter() { binWalk.Begin(Context()); }

void DiscardHandState::Update() {
    int discarded = 0;
    if (!binWalk.Step(Context(), discarded)) return;
    // The walk can end with nothing thrown away; such a trip is not counted.
    if (discarded > 0) RunTally::Add("cleanTrips");
    ChangeState(CleanPooStaffStateType::Idle);
}

}  // namespace Faunel::Staff::CleanPoo
