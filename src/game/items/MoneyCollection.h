#pragma once

class Item;
class ItemContainer;
class Transform;

// How money taken off a pile is counted. The player's collection loops and the checkout's
// collection for a cashier all count through here, so a pile pays the same whoever takes it and
// however fast.
struct MoneyCollection {
    static constexpr float FlightDuration = 0.35f;

    // What one unit taken off a money pile pays: a bill what it holds; a unit of a compact pile
    // that has no bill of its own, 1; anything that is not a bill, nothing.
    static int UnitValue(const Item* unit);
    // Takes every unit off `pile` and returns what they pay together. With a `collector` the
    // bills fly to it, straight, in FlightDuration and end on landing; without one they end at
    // once.
    static int CollectAll(ItemContainer* pile, Transform* collector);
};
