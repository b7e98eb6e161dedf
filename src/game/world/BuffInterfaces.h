#pragma once

#include <memory>

#include "game/config/BuffConfig.h"

// What a buff offer on screen and the buff behind it know of each other. The buff manager of the
// zone makes the buffs; the play screen's icons show them.

// A buff on offer or running; its icon calls Apply when the player takes it.
class IBuffInstance {
public:
    virtual ~IBuffInstance() = default;
    virtual void Apply() = 0;
};

// One buff's icon on the play screen.
class IBuffVisual {
public:
    virtual ~IBuffVisual() = default;
    // Free offers carry the red dot, paid ones the reward-offer mark.
    virtual void SetFreeState(bool isFree) = 0;
    // The buff was taken: the icon turns to its countdown face.
    virtual void OnStartApply() = 0;
    virtual void OnUpdate(float remainingTime) = 0;
    virtual void Remove() = 0;
    // The icon holds the buff weakly: a tap after the buff ended does nothing.
    virtual void RegisterBuffInstance(std::weak_ptr<IBuffInstance> buffInstance) = 0;
};

// Where the icons go: one slot per buff type.
class IBuffVisualContainer {
public:
    virtual ~IBuffVisualContainer() = default;
    // A new icon for `config`'s type in that type's slot, replacing what was there; null when
    // the container cannot show that type.
    virtual IBuffVisual* SpawnBuff(const BuffConfig& config, bool isFree) = 0;
};
