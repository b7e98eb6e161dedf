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

void CleanPooStaffController::Awake() {
    StaffController::Awake();
    if (IGameplayManager* manager = IGameplayManager::Instance(); manager && manager->Config())
        run->config = manager->Config()->Staff.GetItemAs<CleanPooStaffConfig>(Type());
    if (!run->config)
        Log::Warning("CleanPooStaffController: no clean-poo staff record; '" +
                     GetGameObject()->Name() + "' stays the default time at idle points");
    run->stateMachine = std::make_unique<CleanPooStaffStateMachine>(*this);
}

void CleanPooStaffController::Start() { run->stateMachine->Start(); }

void CleanPooStaffController::Update() {
    StaffController::Update();
    run->stateMachine->Update();
}

void CleanPooStaffController::OnDestroy() {
    if (run->stateMachine) run->stateMachine->Destroy();
    StaffController::OnDestroy();
}

CleanPooStaffStateType CleanPooStaffController::State() const {
    return run->stateMachine->CurrentStateType();
}

float CleanPooStaffController::IdlePointStayDuration() const {
    return run->config ? run->config->IdlePointStayDuration
                       : CleanPooStaffConfig().IdlePointStayDuration;
}

bool CleanPooStaffController::GetNewTask() {
    IGameplayManager* manager = IGameplayManager::Instance();
    run->currentTask = manager ? manager->GetCleanPooTask() : nullptr;
    return run->currentTask != nullptr;
}

void CleanPooStaffController::LeaveCurrentTask() {
    if (run->currentTask) run->currentTask->LeaveTask();
    run->currentTask = nullptr;
}

bool CleanPooStaffController::MoveToZooSite() {
    const CleanPooTask* task = run->currentTask.get();
    const ::ZooSite* zoo = task ? task->TargetZooSite() : nullptr;
    ::Transform* point = zoo ? zoo->PooCollectPoint() : nullptr;
    if (!point && zoo) point = zoo->GetTransform();
    return point && MoveToPosition(point->Position());
}

void CleanPooStaffController::RequestStandbyState() {
    StaffController::RequestStandbyState();
    CleanPooStaffStateMachine* machine = run->stateMachine.get();
    if (machine && machine->CurrentState() &&
        machine->CurrentStateType() == CleanPooStaffStateType::Idle)
        machine->ChangeState(CleanPooStaffStateType::Idle);
}

void CleanPooStaffController::ChangeToIdle() {
    if (run->stateMachine) run->stateMachine->ChangeState(CleanPooStaffStateType::Idle);
}

void StandbyState::OnEnter() { Context().MoveToStandbyPoint(); }

void StandbyState::Update() {
    if (Context().IsDestinationReached() || Context().IsWalkGivenUp()) Context().OnStandby();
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
    OnCleanPooStaffNeeded();
    idlePointStayTimer = staff.IdlePointStayDuration();
}

void IdleState::OnCleanPooStaffNeeded() {
    CleanPooStaffController& staff = Context();
    if (staff.Machine()->CurrentState() != this || !staff.GetNewTask()) return;
    staff.CurrentTask()->ClaimTask();
    ChangeState(CleanPooStaffStateType::MoveToZooSite);
}

void IdleState::Update() {
    if (idlePointStayTimer <= 0.0f) {
        Context().MoveToIdlePoint();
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
        staff.LeaveCurrentTask();
        ChangeState(CleanPooStaffStateType::Idle);
        return;
    }
    if (staff.IsDestinationReached()) ChangeState(CleanPooStaffStateType::CollectPoo);
}

void CollectPooState::OnEnter() {
    CleanPooStaffController& staff = Context();
    const CleanPooTask* task = staff.CurrentTask();
    ZooSite* zoo = task ? task->TargetZooSite() : nullptr;
    ItemContainer* poo = zoo ? zoo->PooContainer() : nullptr;
    ItemContainer* hand = staff.ItemContainer();
    CleanPooStaffStateType next = CleanPooStaffStateType::Idle;
    if (poo && hand && !poo->IsEmpty()) {
        Item* item = nullptr;
        while (!hand->IsFull() && poo->RemoveItem(item)) {
            if (!hand->AddItem(item)) {
                poo->AddItem(item, ItemMoveOption::Instant());
                break;
            }
        }
        next = CleanPooStaffStateType::DiscardHand;
    }
    staff.LeaveCurrentTask();
    ChangeState(next);
}

void DiscardHandState::OnEnter() {
    trashBinSite = Context().MoveToTrashBinSite();
    retryTimer = StaffController::DiscardRetryDelay;
}

void DiscardHandState::Update() {
    TrashBinSite* bin = trashBinSite.Get();
    if (!bin || Context().IsWalkGivenUp()) {
        retryTimer -= Time::DeltaTime();
        if (retryTimer <= 0.0f) OnEnter();
        return;
    }
    if (!Context().IsDestinationReached()) return;
    if (Context().DiscardHandInto(bin->TrashContainer()) > 0) RunTally::Add("cleanTrips");
    ChangeState(CleanPooStaffStateType::Idle);
}

}  // namespace Faunel::Staff::CleanPoo
