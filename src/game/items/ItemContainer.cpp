/*
 * Supplies the behaviour containers share: setup, default answers for operations a subclass does
 * not support, and the state stream. Subclasses provide the count and capacity, from which the
 * state is worked out afresh each time rather than stored. Changes call ScheduleStateNotify, which
 * lets one pending routine publish the state a frame later; FlushState publishes at once instead.
 */
#include "game/items/ItemContainer.h"

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineRunner.h"

void ItemContainer::Initialize(ContainerType containerType, ::ItemType itemType) {
    ItemType = itemType;
    Type = containerType;
    ContainerEnabled = true;
    run->initializedStateSubject.OnNext(true);
}

void ItemContainer::Initialize(ContainerType containerType, ::ItemType itemType, int capacity) {
    // The capacity goes in first, so whoever hears the initialized signal already sees the new
    // one.
    SetCapacityValue(capacity);
    Initialize(containerType, itemType);
}

void ItemContainer::SetEnabled(bool enabled) {
    ContainerEnabled = enabled;
    GetGameObject()->SetActive(enabled);
}

void ItemContainer::SetCapacity(int capacity, bool notifyStateChanged) {
    SetCapacityValue(capacity);
    if (notifyStateChanged) ScheduleStateNotify();
}

bool ItemContainer::CanAddItem(::ItemType itemType) const {
    return !IsFull() && (ItemType == ::ItemType::Any || ItemType == itemType);
}

bool ItemContainer::ContainsItem(::ItemType itemType) const {
    return Count() > 0 && itemType == ::ItemType::Any;
}

// The defaults from here on refuse, and clear their outputs to null and -1, so a caller that
// ignores the result does not go on with an old item or index.
bool ItemContainer::AddItem(Item*, const ItemMoveOption&) { return false; }

bool ItemContainer::RemoveItem(Item*& item) {
    item = nullptr;
    return false;
}

bool ItemContainer::RemoveItem(::ItemType, Item*& item) {
    item = nullptr;
    return false;
}

bool ItemContainer::RemoveItem(Item*& item, int& index) {
    item = nullptr;
    index = -1;
    return false;
}

bool ItemContainer::GetItemAt(int, Item*& item) const {
    item = nullptr;
    return false;
}

bool ItemContainer::RemoveItemAt(int, Item*& item) {
    item = nullptr;
    return false;
}

bool ItemContainer::GetItem(Item*& item) const {
    item = nullptr;
    return false;
}

bool ItemContainer::GetItem(Item*& item, int& index) const {
    item = nullptr;
    index = -1;
    return false;
}

bool ItemContainer::GetMaxIndicatorPosition(glm::vec3& position) const {
    position = glm::vec3(0.0f);
    return false;
}

ContainerState ItemContainer::CalculateState() const {
    const int count = Count();
    // Full is tested before empty, so a container with capacity 0 and no items reports Full.
    if (count >= Capacity()) return ContainerState::Full;
    return count != 0 ? ContainerState::Normal : ContainerState::Empty;
}

void ItemContainer::ScheduleStateNotify() {
    if (run->stateNotifyScheduled) return;
    run->stateNotifyScheduled = true;
    // On the scheduler, so a switched-off container (hands during a chase) still reports.
    run->stateNotifyRoutine = RoutineScheduler::Run(this, NotifyStateNextFrame());
}

Routine ItemContainer::NotifyStateNextFrame() {
    co_await NextFrame{};
    // Cleared before publishing, so a listener that changes the container in response can schedule
    // the next notification.
    run->stateNotifyScheduled = false;
    run->stateSubject.OnNext(CalculateState());
}

void ItemContainer::FlushState() {
    // The pending notification is dropped, since it would only repeat next frame the state
    // published here.
    run->stateNotifyRoutine.Stop();
    run->stateNotifyScheduled = false;
    run->stateSubject.OnNext(CalculateState());
}

void ItemContainer::OnDestroy() {
    run->stateNotifyRoutine.Stop();
    run->stateSubject = Rx::BehaviorSubject<ContainerState>();
}
