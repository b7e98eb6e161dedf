#pragma once

#include <functional>
#include <vector>

class MoneyItem;
class Transform;

// Someone who can catch a thief by touching it: the player's character and security guards.
// The thief notices the touch on its sensor, has its catcher play the catch, falls when the
// catcher's done action runs, and hands its loot back through the catcher.
//
// A catcher's object carries the tag "Player" or "SecurityStaff"; the thief looks for this
// interface on the touching volume's object and its parents.
class IThiefCatcher {
public:
    virtual ~IThiefCatcher() = default;

    // Where the bills of a caught money thief fly to.
    virtual ::Transform* MiddleBodyPoint() const = 0;
    // The scattered bills of a caught money thief; the catcher decides what each is worth.
    virtual void CollectMoneyItems(const std::vector<MoneyItem*>& moneyItems) = 0;
    // Turns to `thiefPoint`, plays the catch and the hit, then runs `doneAction` once.
    virtual void PlayCatchThiefAnimation(::Transform* thiefPoint,
                                         std::function<void()> doneAction) = 0;

protected:
    IThiefCatcher() = default;
    IThiefCatcher(const IThiefCatcher&) = default;
    IThiefCatcher& operator=(const IThiefCatcher&) = default;
};
