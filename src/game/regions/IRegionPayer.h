#pragma once

class Transform;

// What an unlock region needs of the character paying into it: the chest point its bills are
// thrown from. The player's character implements it beside IGameplayPlayer.
class IRegionPayer {
public:
    virtual ~IRegionPayer() = default;
    virtual Transform* MiddleBodyPoint() const = 0;
};
