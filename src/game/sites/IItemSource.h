#pragma once

#include <cstdint>

#include "engine/rx/Observable.h"
#include "game/config/ConfigEnums.h"
#include "game/items/ContainerState.h"

class ItemContainer;
class Transform;

// A site that food can be fetched from: production plots, storage shelves, transformation
// machines and the fishing spot. The world registry keeps these as its food sources and watches
// their containers to wake feeders.
class IItemSource {
public:
    virtual ~IItemSource() = default;

    virtual ::ItemType ItemType() const = 0;
    virtual ::ItemContainer* ItemContainer() const = 0;
    // Where an agent stands to take the items.
    virtual ::Transform* FetchItemPoint() const = 0;
    // The state stream of ItemContainer(); it replays the current state to a new subscriber.
    virtual Rx::Observable<ContainerState> ContainerStateObservable() const = 0;

protected:
    IItemSource() = default;
    IItemSource(const IItemSource&) = default;
    IItemSource& operator=(const IItemSource&) = default;
};
