/*
 * Empties its container whenever that reports holding something. Initialize makes the container a
 * sink for any item type and subscribes to its state; each state other than Empty runs EmptyBin,
 * which removes items until none are left and flies them to the mouth, where a callback destroys
 * them. The subscription calls back into this object, so OnDestroy ends it before the base class
 * shuts down.
 */
#include "game/sites/TrashBinSite.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

::Transform* TrashBinSite::AgentStopPoint() const {
    if (::Transform* point = agentStopPoint.Get()) return point;
    return GetTransform();
}

void TrashBinSite::PreInitialize() {
    const std::string& name = GetGameObject()->Name();
    if (!itemContainer)
        Log::Error("TrashBinSite: '" + name + "' has no itemContainer; nothing can be thrown away");
    if (!destroyPoint)
        Log::Warning("TrashBinSite: '" + name +
                     "' has no destroyPoint; what is thrown away vanishes at the bin itself");
}

void TrashBinSite::Initialize() {
    Site::Initialize();
    ItemContainer* container = itemContainer.Get();
    if (!container) return;
    container->Initialize(ContainerType::Sink, ItemType::Any);
    *stateSubscription =
        container->ObservableState()
            .Where([](ContainerState state) { return state != ContainerState::Empty; })
            .Subscribe([this](ContainerState) { EmptyBin(); });
}

void TrashBinSite::EmptyBin() {
    ItemContainer* container = itemContainer.Get();
    if (!container) return;
    ::Transform* mouth = destroyPoint.Get();
    if (!mouth) mouth = GetTransform();
    ItemMoveOption option;
    option.Duration = DisposeFlightDuration;
    option.Jump = true;
    option.JumpHeight = 0.0f;
    option.DontReparent = false;
    // The landing callback destroys the item, so the move itself must not.
    option.DestroyAfterMove = false;
    int k = 0;
    Item* item = nullptr;
    while (container->RemoveItem(item)) {
        // Skipped before k advances, so a null entry leaves no gap between departures.
        if (!item) continue;
        // Three items leave after 0, 0.1 and 0.2 seconds.
        option.Delay = DisposeInterval * static_cast<float>(k++);
        Ref<Item> thrown = item;
        // The item may be gone before its flight ends, so the callback asks the Ref again.
        item->MoveTo(mouth, option, [thrown] {
            if (Item* landed = thrown.Get()) landed->DestroyItem(true);
        });
    }
}

void TrashBinSite::OnDestroy() {
    stateSubscription->Dispose();
    Site::OnDestroy();
}
