#pragma once

#include <cstdint>

#include "game/items/Item.h"

// One bill. Its creator sets the amount; ending the bill zeroes it, so a bill handed out by the
// pool again never carries an old amount.
class MoneyItem : public Item {
public:
    int32_t HoldingAmount = 0;

    MoneyItem() { SetType(ItemType::Money); }
    MoneyItem(const MoneyItem&) = default;

    template <class A>
    void Describe(A& a) {
        Item::Describe(a);
        a("HoldingAmount", HoldingAmount);
    }

protected:
    void DestroyItemCore() override {
        HoldingAmount = 0;
        Item::DestroyItemCore();
    }
};
