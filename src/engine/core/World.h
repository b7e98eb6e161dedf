#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"

// Told when a component can no longer host work that spans frames (its routines): its object has
// left the active hierarchy, or the component is going away. Switching a component off is not such
// a moment: that stops its per-frame calls only.
class IComponentHostObserver {
public:
    virtual void OnHostDeactivated(const Component* host) = 0;
    virtual void OnHostDestroyed(const Component* host) = 0;

protected:
    ~IComponentHostObserver() = default;
};

// Owns every game object of a run and makes the lifecycle calls. One world is current at a
// time (the running Application's); the static helpers of GameObject and Object use it.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* Current() { return current; }

    GameObject* CreateGameObject(std::string name, Transform* parent = nullptr);
    // An inert original to copy from: never awakened, enabled or updated, ignored by searches.
    GameObject* CreateTemplate(std::string name);
    GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays,
                            const glm::vec3* position = nullptr,
                            const glm::quat* rotation = nullptr, bool inert = false);
    // Turns an inert tree (a template, or an inert copy made by the asset loader) into live
    // objects and runs their creation calls in tree order.
    void BringToLife(GameObject* root);

    void Destroy(Object* object);
    void DestroyAfter(GameObject* object, double atTime);
    // Runs the deferred destructions: disable calls, then destruction calls, then removal.
    void FlushDestroyed(double now = 0.0);
    // Destroys every root object that does not survive scene loads (templates included).
    void DestroySceneObjects();
    // Destroys everything at once (disable and destruction calls included); used at shutdown.
    void Clear();

    // Step 5 of the frame: start calls for components not yet started, then update calls.
    void RunStartAndUpdate();
    // Step 7: late update calls.
    void RunLateUpdate();

    void AddHostObserver(IComponentHostObserver* observer);
    void RemoveHostObserver(IComponentHostObserver* observer);

    void SetActive(GameObject* object, bool value);
    void SetEnabled(Component* component, bool value);
    void SetParent(GameObject* object);  // re-evaluates activity after a parent change

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects)
            if (Searchable(o.get(), includeInactive))
                if (T* t = o->GetComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects)
            if (Searchable(o.get(), includeInactive)) o->GetComponents(out);
        return out;
    }
    GameObject* FindWithTag(std::string_view tag) const;
    std::vector<GameObject*> RootObjects() const;
    size_t ObjectCount() const { return objects.size(); }

    // Calls `fn` on every awake component of active objects, in creation order (pause, focus,
    // quit delivery).
    template <class Fn>
    void ForEachActiveComponent(Fn&& fn) {
        std::vector<Ref<Component>> snapshot;
        for (const auto& o : objects)
            if (!o->isTemplate && o->activeInHierarchy)
                for (const auto& c : o->components)
                    if (c->awoken && c->enabled) snapshot.emplace_back(c.get());
        for (auto& ref : snapshot)
            if (Component* c = ref.Get()) fn(c);
    }

private:
    friend class GameObject;
    friend class Object;
    struct UpdateList {
        std::vector<Component*> items;
        std::vector<uint64_t> orders;
        std::vector<Component*> pending;
        size_t holes = 0;
        bool iterating = false;
        void Add(Component* c);
        void Remove(Component* c);
        void MergePending();
        void Compact();
    };

    static bool IsTransform(const Component* c);
    static bool Searchable(const GameObject* o, bool includeInactive) {
        return !o->isTemplate && !o->destroyPending && (includeInactive || o->activeInHierarchy);
    }
    GameObject* NewObject(std::string name, Transform* parent, bool asTemplate);
    void OnComponentAttached(Component* c);
    void Activate(Component* c);    // awake (once) and enable if enabled
    void Deactivate(Component* c);  // disable if enabled
    void NotifyHostDeactivated(const Component* c);
    void NotifyHostDestroyed(const Component* c);
    void PropagateActive(GameObject* o);
    void Detach(GameObject* o);
    void CollectTree(GameObject* o, std::vector<GameObject*>& out);
    void DestroyNow(GameObject* o);
    void DestroyComponentNow(Component* c);
    bool Releasable(GameObject* o) const;
    void ActivateTree(GameObject* o);

    static inline World* current = nullptr;
    World* previous = nullptr;
    std::vector<std::unique_ptr<GameObject>> objects;
    std::vector<Ref<Component>> startQueue;
    UpdateList updates;
    UpdateList lateUpdates;
    std::vector<Ref<Object>> pendingDestroy;
    std::vector<std::pair<Ref<GameObject>, double>> delayedDestroy;
    std::vector<IComponentHostObserver*> hostObservers;
    uint64_t nextOrder = 1;
};
