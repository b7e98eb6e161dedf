#pragma once

#include <string>
#include <vector>

#include "engine/pool/ObjectPool.h"

// A named set of object pools, one per template, each on a child object of the group. The
// named use spawns by template and makes the template's pool on first use; the indexed use
// addresses the pools by their index (an authored group lists its pools as child objects, in
// order). Groups register with PoolManager under their name while they exist.
class PoolGroup final : public Component {
public:
    PoolGroup() = default;
    explicit PoolGroup(std::string groupName) : groupName(std::move(groupName)) {}

    const std::string& GroupName() const { return groupName; }

    // A pool for `prefab` at the next free index, or the one the group already has for it.
    ObjectPool* AddPool(const GameObject* prefab, int preloadCount = 0);
    // Puts a pool for `prefab` at `index`; a pool already there keeps its place when it serves
    // the same template and is replaced (destroyed with its instances) otherwise.
    ObjectPool* SetPool(int index, const GameObject* prefab, int preloadCount = 0);
    ObjectPool* GetPool(int index) const;
    ObjectPool* PoolFor(const GameObject* prefab) const;
    int PoolCount() const { return static_cast<int>(run->pools.size()); }

    GameObject* Spawn(const GameObject* prefab);
    GameObject* Spawn(const GameObject* prefab, Transform* parent);
    GameObject* Spawn(const GameObject* prefab, const glm::vec3& position,
                      const glm::quat& rotation);
    GameObject* Spawn(const GameObject* prefab, const glm::vec3& position,
                      const glm::quat& rotation, Transform* parent);

    GameObject* Spawn(int index);
    GameObject* Spawn(int index, Transform* parent);
    GameObject* Spawn(int index, const glm::vec3& position, const glm::quat& rotation);
    GameObject* Spawn(int index, const glm::vec3& position, const glm::quat& rotation,
                      Transform* parent);

    // Returns the instance to whichever pool of the group spawned it (see ObjectPool::Despawn).
    bool Despawn(GameObject* instance, bool returnToPoolRoot = true);
    bool IsSpawned(const GameObject* instance) const;
    void DespawnAll();

    void Awake() override;
    void OnDestroy() override;

private:
    ObjectPool* PoolForSpawn(const GameObject* prefab);
    ObjectPool* PoolAt(int index) const;
    ObjectPool* MakePool(const GameObject* prefab, int preloadCount);

    std::string groupName;
    // A copy has the same name; it gathers the pools among its own children when it wakes up.
    struct Runtime {
        std::vector<Ref<ObjectPool>> pools;
        bool registered = false;
    };
    PerInstance<Runtime> run;
};
