#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"

class Collider;
struct ComponentType;
class GameObject;
class Transform;

// A behaviour attached to a game object. The world calls the lifecycle methods:
//   Awake      once, when the object is first active in the hierarchy (at creation for active
//   objects) OnEnable   each time the component becomes enabled and its object active Start once,
//   before the first Update, in the frame after (or of) its first enable Update, LateUpdate   every
//   frame while enabled and active OnDisable  each time it stops being enabled and active (also
//   before destruction) OnDestroy  once, when it is destroyed, if Awake ran
// plus trigger contacts and the application's pause, focus and quit.
class Component : public Object {
public:
    ~Component() override;

    GameObject* GetGameObject() const { return gameObject; }
    Transform* GetTransform() const;
    const std::string& Tag() const;
    bool CompareTag(std::string_view tag) const;

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value);
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { wantsUpdate = false; }
    virtual void LateUpdate() { wantsLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}

    // The class name, for logs and the component registry.
    const char* TypeName() const;
    const ComponentType* GetComponentType() const { return type; }

protected:
    Component() = default;
    Component(const Component& other);

private:
    friend class World;
    friend class GameObject;
    GameObject* gameObject = nullptr;
    const ComponentType* type = nullptr;
    uint64_t order = 0;
    bool enabled = true;
    bool awoken = false;
    bool started = false;
    bool enableCalled = false;
    bool inStartQueue = false;
    bool destroyPending = false;
    // The base Update and LateUpdate clear these on their first call, so components that do not
    // override them leave the per-frame lists after one frame.
    bool wantsUpdate = true;
    bool wantsLateUpdate = true;
};

// Per-class information the world needs to copy and name components.
struct ComponentType {
    std::string name;
    Component* (*clone)(const Component&);
};

template <class T>
const ComponentType& ComponentTypeOf();
