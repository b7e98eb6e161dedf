#pragma once

class CharacterAnimationController;
class IFisherman;
class Transform;
class TriggerInteractRegion;

// What a fisher sees of the spot it stands at: it may ask to be let go.
class IFishingSpot {
public:
    virtual ~IFishingSpot() = default;
    // False when `fisher` is not the one standing there.
    virtual bool TryLeave(IFisherman* fisher) = 0;

protected:
    IFishingSpot() = default;
    IFishingSpot(const IFishingSpot&) = default;
    IFishingSpot& operator=(const IFishingSpot&) = default;
};

// A character that can stand at the fishing spot: the player, and fisher staff. The spot puts it
// into fishing mode, places it at its stand, plays the fishing moves on its animation controller
// in external mode, and tells it where it is so that walking off can ask to leave.
class IFisherman {
public:
    virtual ~IFisherman() = default;

    virtual CharacterAnimationController* AnimationController() const = 0;
    virtual void ToggleFishingMode(bool on) = 0;
    virtual ::Transform* Transform() = 0;
    // `interactRegion` is the spot's hold region when the fisher came through it, else null.
    virtual void OnEnterFishingSite(IFishingSpot* fishingSite,
                                    TriggerInteractRegion* interactRegion) = 0;

protected:
    IFisherman() = default;
    IFisherman(const IFisherman&) = default;
    IFisherman& operator=(const IFisherman&) = default;
};
