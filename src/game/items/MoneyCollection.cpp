/*
 * Empties a money pile unit by unit through its own RemoveItem, adding up the pay and sending each
 * bill to the collector or ending it on the spot. The total is complete on return, even while
 * bills are still flying.
 */
#include "game/items/MoneyCollection.h"

#include "engine/core/Log.h"
#include "game/items/ItemContainer.h"
#include "game/items/MoneyItem.h"

int MoneyCollection::UnitValue(const Item* unit) {
    if (!unit) return 1;
    const auto* bill = dynamic_cast<const MoneyItem*>(unit);
    return bill ? bill->HoldingAmount : 0;
}

int MoneyCollection::CollectAll(ItemContainer* pile, Transform* collector) {
    if (!pile) {
        Log::Warning("MoneyCollection.CollectAll: no money pile given");
        return 0;
    }
    ItemMoveOption flight;
    flight.Duration = FlightDuration;
    flight.DestroyAfterMove = true;
    int total = 0;
    Item* unit = nullptr;
    while (pile->RemoveItem(unit)) {
        // Read before the bill ends, which zeroes what it holds.
        total += UnitValue(unit);
        // A removal can succeed without handing over an item; that unit has already counted as 1
        // and leaves nothing to fly or end.
        if (!unit) continue;
        if (collector)
            unit->MoveTo(collector, flight);
        else
            unit->DestroyItem(false);
    }
    return total;
}
