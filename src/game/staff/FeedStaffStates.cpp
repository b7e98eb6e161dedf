/*
 * Carries food from a source to an enclosure's trough, one state per step. Idle claims a task,
 * then come the walk to the source, the fetch, the walk to the enclosure and the loading, after
 * which Idle sends any leftovers to a bin. Fetching and loading react to container signals but
 * only set a flag there; their Update reads it and changes state, so no state is left in the
 * middle of a signal. Each of these steps first checks that the errand can still go on.
 */
#include "game/staff/FeedStaffStates.h"

#include "engine/core/Time.h"
#include "game/config/StaffConfigs.h"
#include "game/foundation/RunTally.h"
#include "game/items/ItemContainer.h"
#include "game/sites/IItemSource.h"
#include "game/sites/TrashBinSite.h"
#include "game/world/GameplayInterfaces.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Staff::Feed {

namespace {

// Uses the default-constructed config's value when the staff member has none; LoadTimeout does the
// same.
float FetchTimeout(const FeedStaffController& staff) {
    return staff.Config() ? staff.Config()->FoodFetchTimeoutDuration
                          : FeedStaffConfig().FoodFetchTimeoutDuration;
}

float LoadTimeout(const FeedStaffController& staff) {
    return staff.Config() ? staff.Config()->FoodLoadTimeoutDuration
                          : FeedStaffConfig().FoodLoadTimeoutDuration;
}

// The errand cannot go on: its enclosure or source is gone, or the way there was refused.
bool Abandoned(FeedStaffController& staff) {
    if (!staff.IsTaskTargetLost() && !staff.IsWalkGivenUp()) return false;
    // The task is given up here, so the caller only has to return to Idle.
    staff.LeaveCurrentTask();
    return true;
}

}  // namespace

void IdleState::OnEnter() {
    FeedStaffController& staff = Context();
    const ItemContainer* hand = staff.ItemContainer();
    // Checked before standby, so a feeder called off with food in hand empties it first.
    // DiscardHand leads back here, and the standby request is then met.
    if (hand && !hand->IsEmpty()) {
        ChangeState(FeedStaffStateType::DiscardHand);
        return;
    }
    if (staff.IsStandbyRequested()) {
        ChangeState(FeedStaffStateType::Standby);
        return;
    }
    staff.MoveToIdlePoint();
    if (IGameplayManager* manager = IGameplayManager::Instance())
        feedStaffNeededSubscription =
            manager->FeedStaffNeededObservable().Subscribe([this] { OnFeedStaffNeeded(); });
    // Picks up work that was already waiting before the subscription.
    OnFeedStaffNeeded();
}

void IdleState::OnFeedStaffNeeded() {
    FeedStaffController& staff = Context();
    // A signal can arrive after this state was left within the same notification.
    if (staff.Machine()->CurrentState() != this || !staff.GetNewTask()) return;
    staff.CurrentTask()->ClaimTask();
    ChangeState(FeedStaffStateType::MoveToFoodStorage);
}

void MoveToFoodStorageState::OnEnter() { Context().MoveToFoodStorageSite(); }

void MoveToFoodStorageState::Update() {
    if (Abandoned(Context())) {
        ChangeState(FeedStaffStateType::Idle);
        return;
    }
    if (Context().IsDestinationReached()) ChangeState(FeedStaffStateType::FetchFood);
}

void FetchFoodState::OnEnter() {
    // Reset before subscribing, so a state reported during the subscription cannot have its result
    // wiped.
    foodFetched = false;
    waitTimer = FetchTimeout(Context());
    const FeedTask* task = Context().CurrentTask();
    IItemSource* source = task ? task->FoodSource() : nullptr;
    // Without a source there is nothing to listen to; the next Update finds the target lost and
    // ends the errand.
    if (!source) return;
    foodStorageStateSubscription =
        source->ContainerStateObservable().Subscribe([this](ContainerState state) {
            if (state != ContainerState::Empty) Fetch();
        });
}

void FetchFoodState::Fetch() {
    const FeedTask* task = Context().CurrentTask();
    IItemSource* source = task ? task->FoodSource() : nullptr;
    ItemContainer* shelf = source ? source->ItemContainer() : nullptr;
    ItemContainer* hand = Context().ItemContainer();
    if (!shelf || !hand) return;
    Item* item = nullptr;
    int taken = 0;
    // Takes what fits: a hand with room for three and a shelf of five leaves two behind.
    while (!hand->IsFull() && shelf->RemoveItem(item)) {
        if (!hand->AddItem(item)) {
            // The item is already off the shelf, so a refusal puts it back at once.
            shelf->AddItem(item, ItemMoveOption::Instant());
            break;
        }
        ++taken;
    }
    // Taking nothing leaves the flag alone, so the wait goes on until the next signal or the
    // timeout.
    if (taken > 0) foodFetched = true;
}

void FetchFoodState::Update() {
    if (Abandoned(Context())) {
        ChangeState(FeedStaffStateType::Idle);
        return;
    }
    // Tested before the timer, so food that arrives as the time runs out still counts.
    if (foodFetched) {
        ChangeState(FeedStaffStateType::MoveToZooSite);
    } else if (waitTimer <= 0.0f) {
        Context().LeaveCurrentTask();
        ChangeState(FeedStaffStateType::Idle);
    } else {
        waitTimer -= Time::DeltaTime();
    }
}

void MoveToZooSiteState::OnEnter() { Context().MoveToZooSite(); }

void MoveToZooSiteState::Update() {
    if (Abandoned(Context())) {
        ChangeState(FeedStaffStateType::Idle);
        return;
    }
    if (Context().IsDestinationReached()) ChangeState(FeedStaffStateType::LoadFood);
}

void LoadFoodState::OnEnter() {
    foodLoaded = false;
    waitTimer = LoadTimeout(Context());
    const FeedTask* task = Context().CurrentTask();
    ZooSite* zoo = task ? task->TargetZooSite() : nullptr;
    ItemContainer* trough = zoo ? zoo->FoodContainer() : nullptr;
    // An enclosure without a trough keeps foodLoaded false, so Update waits out the timeout and
    // then returns to Idle.
    if (!trough) return;
    foodContainerStateSubscription = trough->ObservableState().Subscribe([this](ContainerState s) {
        if (s != ContainerState::Full) Load();
    });
}

void LoadFoodState::Load() {
    const FeedTask* task = Context().CurrentTask();
    ZooSite* zoo = task ? task->TargetZooSite() : nullptr;
    ItemContainer* trough = zoo ? zoo->FoodContainer() : nullptr;
    ItemContainer* hand = Context().ItemContainer();
    if (!trough || !hand) return;
    int loaded = 0;
    Item* item = nullptr;
    // Asks the hand for the trough's item type only. If the trough lacks two and the hand holds
    // five that match, two are loaded and three remain for the bin.
    while (!trough->IsFull() && hand->RemoveItem(trough->ItemType, item)) {
        if (!trough->AddItem(item)) {
            hand->AddItem(item, ItemMoveOption::Instant());
            break;
        }
        ++loaded;
    }
    // Counts the visit once, however many items went in.
    if (loaded > 0) RunTally::Add("feedTrips");
    // Set even when nothing was loaded, so one try at a trough with room ends the visit; the
    // timeout matters while the trough stays full.
    foodLoaded = true;
}

void LoadFoodState::Update() {
    if (Abandoned(Context())) {
        ChangeState(FeedStaffStateType::Idle);
        return;
    }
    if (!foodLoaded && waitTimer > 0.0f) {
        waitTimer -= Time::DeltaTime();
        return;
    }
    // Reached after loading or on timeout alike. Food still in hand is dealt with by Idle's check
    // on entry.
    Context().LeaveCurrentTask();
    ChangeState(FeedStaffStateType::Idle);
}

void DiscardHandState::OnEnter() { binWalk.Begin(Context()); }

void DiscardHandState::Update() {
    // The count is not needed here, as Idle looks at the hand itself.
    if (int discarded = 0; binWalk.Step(Context(), discarded))
        ChangeState(FeedStaffStateType::Idle);
}

}  // namespace Faunel::Staff::Feed
