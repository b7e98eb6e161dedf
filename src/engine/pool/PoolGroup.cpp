/*
 * Routes spawn and despawn requests to the right ObjectPool among those a group holds in an
 * indexed list. Spawning by template searches that list and adds a pool on a miss, while spawning
 * by index reads a slot and logs when it is empty. Slots can be empty, either because SetPool
 * skipped over them or because their pool was destroyed, so each walk over the list tests its
 * references. Awake settles the name before registering with PoolManager, then gathers the pools
 * found on child objects.
 */
#include "engine/pool/PoolGroup.h"

#include "engine/core/Log.h"
#include "engine/pool/PoolManager.h"

void PoolGroup::Awake() {
    // The name must be filled in before Register, which compares groups by it. A group refused
    // there still gathers its pools and can be used through a direct pointer.
    if (groupName.empty()) groupName = GetGameObject()->Name();
    run->registered = PoolManager::Register(this);
    if (!run->registered)
        Log::Warning("PoolGroup '" + groupName +
                     "': another group already has this name; this one is not listed");
    // An authored group lists its pools as child objects; their order gives the indices.
    for (Transform* child : GetTransform()->Children())
        if (auto* pool = child->GetGameObject()->GetComponent<ObjectPool>())
            run->pools.emplace_back(pool);
}

void PoolGroup::OnDestroy() {
    // A group whose name was refused never entered the list, so it has nothing to remove.
    if (run->registered) PoolManager::Unregister(this);
    run->registered = false;
}

// Creates the pool but does not list it; AddPool and SetPool store the result where they need it.
// The template is dereferenced for the holder's name, so callers check for null first.
ObjectPool* PoolGroup::MakePool(const GameObject* prefab, int preloadCount) {
    GameObject* holder = GameObject::Create(prefab->Name(), GetTransform());
    if (!holder) return nullptr;
    return holder->AddComponent<ObjectPool>(prefab, preloadCount);
}

ObjectPool* PoolGroup::AddPool(const GameObject* prefab, int preloadCount) {
    if (!prefab) {
        Log::Warning("PoolGroup '" + groupName + "': AddPool called without a template");
        return nullptr;
    }
    if (ObjectPool* existing = PoolFor(prefab)) {
        // The count is a total, not an addition: asking for 5 from a pool that holds 3 makes 2
        // more.
        existing->Preload(preloadCount);
        return existing;
    }
    ObjectPool* pool = MakePool(prefab, preloadCount);
    if (pool) run->pools.emplace_back(pool);
    return pool;
}

ObjectPool* PoolGroup::SetPool(int index, const GameObject* prefab, int preloadCount) {
    if (index < 0 || !prefab) {
        Log::Warning("PoolGroup '" + groupName +
                     "': SetPool needs an index of 0 or more and a template");
        return nullptr;
    }
    // Growing the list leaves empty slots before the index. SetPool(3, ...) on an empty group
    // gives PoolCount 4 with slots 0 to 2 empty, and a later AddPool goes to index 4, not into a
    // gap.
    if (static_cast<size_t>(index) >= run->pools.size())
        run->pools.resize(static_cast<size_t>(index) + 1);
    Ref<ObjectPool>& slot = run->pools[static_cast<size_t>(index)];
    if (ObjectPool* current = slot.Get()) {
        if (current->Prefab() == prefab) {
            current->Preload(preloadCount);
            return current;
        }
        // The old pool lives on its own holder object, so destroying the holder removes it along
        // with the instances under it.
        Object::Destroy(current->GetGameObject());
    }
    ObjectPool* pool = MakePool(prefab, preloadCount);
    // If no pool could be made, the slot becomes empty and the index then reads as having no pool.
    slot = pool;
    return pool;
}

ObjectPool* PoolGroup::PoolAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= run->pools.size()) return nullptr;
    return run->pools[static_cast<size_t>(index)].Get();
}

ObjectPool* PoolGroup::GetPool(int index) const { return PoolAt(index); }

// Returns the lowest index that matches, since SetPool can place the same template in several
// slots. Null is refused first because a pool without a template would otherwise match it.
ObjectPool* PoolGroup::PoolFor(const GameObject* prefab) const {
    if (!prefab) return nullptr;
    for (const auto& ref : run->pools)
        if (ObjectPool* pool = ref.Get(); pool && pool->Prefab() == prefab) return pool;
    return nullptr;
}

ObjectPool* PoolGroup::PoolForSpawn(const GameObject* prefab) {
    if (!prefab) {
        Log::Warning("PoolGroup '" + groupName + "': Spawn called without a template");
        return nullptr;
    }
    if (ObjectPool* pool = PoolFor(prefab)) return pool;
    // Preloads nothing, so the first spawn creates its instance on demand.
    return AddPool(prefab, 0);
}

GameObject* PoolGroup::Spawn(const GameObject* prefab) {
    ObjectPool* pool = PoolForSpawn(prefab);
    return pool ? pool->Spawn() : nullptr;
}

GameObject* PoolGroup::Spawn(const GameObject* prefab, Transform* parent) {
    ObjectPool* pool = PoolForSpawn(prefab);
    return pool ? pool->Spawn(parent) : nullptr;
}

GameObject* PoolGroup::Spawn(const GameObject* prefab, const glm::vec3& position,
                             const glm::quat& rotation) {
    ObjectPool* pool = PoolForSpawn(prefab);
    return pool ? pool->Spawn(position, rotation) : nullptr;
}

GameObject* PoolGroup::Spawn(const GameObject* prefab, const glm::vec3& position,
                             const glm::quat& rotation, Transform* parent) {
    ObjectPool* pool = PoolForSpawn(prefab);
    return pool ? pool->Spawn(position, rotation, parent) : nullptr;
}

namespace {
// Passes the pool through and only adds the log line, so GetPool can probe an index silently while
// the indexed Spawn calls report a miss.
ObjectPool* Indexed(const PoolGroup& group, ObjectPool* pool, int index) {
    if (!pool)
        Log::Warning("PoolGroup '" + group.GroupName() + "': no pool at index " +
                     std::to_string(index));
    return pool;
}
}  // namespace

GameObject* PoolGroup::Spawn(int index) {
    ObjectPool* pool = Indexed(*this, PoolAt(index), index);
    return pool ? pool->Spawn() : nullptr;
}

GameObject* PoolGroup::Spawn(int index, Transform* parent) {
    ObjectPool* pool = Indexed(*this, PoolAt(index), index);
    return pool ? pool->Spawn(parent) : nullptr;
}

GameObject* PoolGroup::Spawn(int index, const glm::vec3& position, const glm::quat& rotation) {
    ObjectPool* pool = Indexed(*this, PoolAt(index), index);
    return pool ? pool->Spawn(position, rotation) : nullptr;
}

GameObject* PoolGroup::Spawn(int index, const glm::vec3& position, const glm::quat& rotation,
                             Transform* parent) {
    ObjectPool* pool = Indexed(*this, PoolAt(index), index);
    return pool ? pool->Spawn(position, rotation, parent) : nullptr;
}

bool PoolGroup::Despawn(GameObject* instance, bool returnToPoolRoot) {
    if (!instance) {
        Log::Warning("PoolGroup '" + groupName + "': Despawn called without an object");
        return false;
    }
    for (const auto& ref : run->pools)
        if (ObjectPool* pool = ref.Get(); pool && pool->IsSpawned(instance))
            return pool->Despawn(instance, returnToPoolRoot);
    // An instance already waiting in one of the pools is a repeated despawn, which returns false
    // without a warning. The warning below is for objects no pool here owns.
    for (const auto& ref : run->pools)
        if (ObjectPool* pool = ref.Get(); pool && pool->Owns(instance)) return false;
    Log::Warning("PoolGroup '" + groupName + "': '" + instance->Name() +
                 "' did not come from this group; it is left as it is");
    return false;
}

bool PoolGroup::IsSpawned(const GameObject* instance) const {
    for (const auto& ref : run->pools)
        if (ObjectPool* pool = ref.Get(); pool && pool->IsSpawned(instance)) return true;
    return false;
}

void PoolGroup::DespawnAll() {
    for (const auto& ref : run->pools)
        if (ObjectPool* pool = ref.Get()) pool->DespawnAll();
}
