#pragma once

// A component that wants to know when an object pool hands its object out and takes it back.
// OnSpawned runs after the object is placed and switched on; OnDespawned runs while it is still
// on, before the pool switches it off.
class IPoolable {
public:
    virtual ~IPoolable() = default;
    virtual void OnSpawned() = 0;
    virtual void OnDespawned() = 0;
};
