#pragma once

#include <vector>

class MoneyItem;

// What the ATM needs of the character it pays: bills that fly into the character only to show a
// payment, and the amount that is credited shortly after. The player's character implements it.
class IMoneyCollector {
public:
    virtual ~IMoneyCollector() = default;
    virtual void CollectVisualMoneyItems(const std::vector<MoneyItem*>& moneyItems,
                                         int moneyAmount) = 0;
};
