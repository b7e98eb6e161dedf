#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/pool/IPoolable.h"

// Copies of one template, handed out and taken back instead of being created and destroyed.
// The pool lives on its own object, which is the root that waiting instances go back under.
// Instances spawned without a parent also sit under that root, so a pool that goes with its scene
// takes its instances with it.
//
// Spawn places the instance, switches it on and then calls OnSpawned on every IPoolable
// component of its tree; Despawn calls OnDespawned and then switches it off. An instance created
// by the pool wakes up (Awake) at its first spawn, in place.
class ObjectPool final : public Component {
public:
    ObjectPool() = default;
    explicit ObjectPool(const GameObject* prefab, int preloadCount = 0);

    // A pool on a new object named `name` (the template's name when empty), under `parent`.
    static ObjectPool* Create(const GameObject* prefab, int preloadCount = 0, std::string name = "",
                              Transform* parent = nullptr);

    const GameObject* Prefab() const { return prefab.Get(); }
    // Only a pool that holds no instance yet may change its template.
    void SetPrefab(const GameObject* value);
    // How many instances the pool creates when it wakes up.
    int PreloadCount() const { return preloadCount; }
    void SetPreloadCount(int count) { preloadCount = count < 0 ? 0 : count; }
    // Creates waiting instances until the pool holds `total` in all.
    void Preload(int total);

    // At the world origin with no rotation, or at the given world pose; under `parent` when given,
    // else under the pool's root. Null when there is nothing to spawn from.
    GameObject* Spawn();
    GameObject* Spawn(Transform* parent);
    GameObject* Spawn(const glm::vec3& position, const glm::quat& rotation);
    GameObject* Spawn(const glm::vec3& position, const glm::quat& rotation, Transform* parent);

    // Switches the instance off and keeps it for the next spawn; `returnToPoolRoot` also moves it
    // back under the pool's root. Despawning a waiting instance again does nothing; an object this
    // pool did not spawn is left alone (one log line). False when nothing was taken back.
    bool Despawn(GameObject* instance, bool returnToPoolRoot = true);
    void DespawnAll();

    bool IsSpawned(const GameObject* instance) const;
    // Spawned or waiting.
    bool Owns(const GameObject* instance) const;
    int SpawnedCount() const;
    int WaitingCount() const;
    int TotalCount() const { return SpawnedCount() + WaitingCount(); }
    Transform* Root() const { return GetTransform(); }

    void Awake() override;
    void OnDestroy() override;

private:
    GameObject* SpawnAt(const glm::vec3& position, const glm::quat& rotation, Transform* parent);
    GameObject* TakeWaiting();
    bool IsWaiting(const GameObject* instance) const;
    void Notify(GameObject* instance, bool spawned);
    void PruneSpawned();
    std::string Describe() const;

    Ref<GameObject> prefab;
    int preloadCount = 0;
    // A copy serves the same template and preloads as many; the instances stay with the original.
    struct Runtime {
        std::unordered_map<uint64_t, Ref<GameObject>> spawned;
        std::vector<Ref<GameObject>> waiting;
        // Reused between spawns so that handing out an instance allocates nothing once warm.
        std::vector<IPoolable*> hooks;
        size_t pruneAt = 64;
    };
    PerInstance<Runtime> run;
};
