/*
 * Hands out copies of one template by moving references between a map of spawned instances, keyed
 * by instance id, and a stack of waiting ones. The Spawn overloads all go through SpawnAt, which
 * reuses a waiting copy before making a new one, and Despawn takes the reverse path. Both
 * collections hold references that read as null once their object is destroyed, so counts and
 * lookups test the reference itself. IPoolable hooks may call back into the pool, which fixes the
 * order of the bookkeeping around them.
 */
#include "engine/pool/ObjectPool.h"

#include <algorithm>

#include "engine/core/Log.h"

ObjectPool::ObjectPool(const GameObject* prefabObject, int preload) {
    prefab = const_cast<GameObject*>(prefabObject);
    SetPreloadCount(preload);
}

ObjectPool* ObjectPool::Create(const GameObject* prefabObject, int preload, std::string name,
                               Transform* parent) {
    if (!prefabObject) {
        Log::Warning("ObjectPool::Create: no template given");
        return nullptr;
    }
    if (name.empty()) name = prefabObject->Name();
    GameObject* root = GameObject::Create(std::move(name), parent);
    if (!root) return nullptr;
    return root->AddComponent<ObjectPool>(prefabObject, preload);
}

std::string ObjectPool::Describe() const {
    return "ObjectPool '" + (GetGameObject() ? GetGameObject()->Name() : std::string()) + "'";
}

void ObjectPool::SetPrefab(const GameObject* value) {
    // Setting the same template again is accepted even while instances exist. TotalCount counts
    // live objects, so a pool whose copies were all destroyed can change its template too.
    if (value == prefab.Get()) return;
    if (TotalCount() > 0) {
        Log::Warning(Describe() + ": cannot change the template of a pool that holds instances");
        return;
    }
    prefab = const_cast<GameObject*>(value);
}

void ObjectPool::Awake() {
    if (preloadCount > 0) Preload(preloadCount);
}

void ObjectPool::OnDestroy() {
    // Waiting instances parked outside the root would otherwise outlive their pool, switched off.
    for (auto& ref : run->waiting)
        if (GameObject* o = ref.Get()) Object::Destroy(o);
    run->waiting.clear();
    run->spawned.clear();
}

void ObjectPool::Preload(int total) {
    if (!prefab) {
        Log::Warning(Describe() + ": nothing to preload, the pool has no template");
        return;
    }
    if (GetGameObject()->IsTemplate()) return;
    // The total covers spawned and waiting copies alike: with 3 spawned and 4 waiting, Preload(10)
    // makes 3 and Preload(5) makes none.
    int missing = total - TotalCount();
    if (missing <= 0) return;
    // Copies are made under a switched-off object so they do not wake up before their first spawn.
    GameObject* staging = GameObject::Create("(pool staging)");
    staging->SetActive(false);
    run->waiting.reserve(run->waiting.size() + static_cast<size_t>(missing));
    for (int i = 0; i < missing; ++i) {
        GameObject* instance = GameObject::Instantiate(prefab.Get(), staging->GetTransform());
        if (!instance) break;
        // Must come before the move: the pool's root may be active, and the copy would wake up on
        // leaving the staging object.
        instance->SetActive(false);
        instance->GetTransform()->SetParent(GetTransform(), false);
        run->waiting.emplace_back(instance);
    }
    Object::Destroy(staging);
}

GameObject* ObjectPool::Spawn() { return SpawnAt(glm::vec3(0.0f), glm::quat(1, 0, 0, 0), nullptr); }

GameObject* ObjectPool::Spawn(Transform* parent) {
    return SpawnAt(glm::vec3(0.0f), glm::quat(1, 0, 0, 0), parent);
}

GameObject* ObjectPool::Spawn(const glm::vec3& position, const glm::quat& rotation) {
    return SpawnAt(position, rotation, nullptr);
}

GameObject* ObjectPool::Spawn(const glm::vec3& position, const glm::quat& rotation,
                              Transform* parent) {
    return SpawnAt(position, rotation, parent);
}

// Takes the most recently returned instance and drops dead references on the way. With A, a
// destroyed object and B waiting, the first call gives B and the second discards the dead entry
// and gives A.
GameObject* ObjectPool::TakeWaiting() {
    while (!run->waiting.empty()) {
        GameObject* o = run->waiting.back().Get();
        run->waiting.pop_back();
        if (o) return o;
    }
    return nullptr;
}

GameObject* ObjectPool::SpawnAt(const glm::vec3& position, const glm::quat& rotation,
                                Transform* parent) {
    if (!prefab) {
        Log::Warning(Describe() + ": cannot spawn, the pool has no template");
        return nullptr;
    }
    if (GetGameObject()->IsTemplate()) {
        Log::Warning(Describe() + ": cannot spawn from a pool that is itself a template");
        return nullptr;
    }
    Transform* target = parent ? parent : GetTransform();
    GameObject* instance = TakeWaiting();
    if (instance) {
        Transform* t = instance->GetTransform();
        // Parent and pose are set while the instance is still off, so whatever runs on activation
        // already sees its final place.
        t->SetParent(target, false);
        t->SetPositionAndRotation(position, rotation);
        instance->SetActive(true);
    } else {
        instance = GameObject::Instantiate(prefab.Get(), position, rotation, target);
        if (!instance) return nullptr;
        instance->SetActive(true);  // the template itself may be switched off
    }
    // Checked before the insert, so the new entry is not part of the sweep.
    if (run->spawned.size() >= run->pruneAt) PruneSpawned();
    // Recorded before the hooks run, so an OnSpawned that despawns its own object finds it listed
    // as spawned.
    run->spawned.insert_or_assign(instance->InstanceId(), Ref<GameObject>(instance));
    Notify(instance, true);
    return instance;
}

bool ObjectPool::Despawn(GameObject* instance, bool returnToPoolRoot) {
    if (!instance) {
        Log::Warning(Describe() + ": Despawn called without an object");
        return false;
    }
    auto it = run->spawned.find(instance->InstanceId());
    if (it == run->spawned.end() || it->second.Get() != instance) {
        if (!IsWaiting(instance))
            Log::Warning(Describe() + ": '" + instance->Name() +
                         "' did not come from this pool; it is left as it is");
        return false;
    }
    // Erased before the hooks run: a nested Despawn of the same object then returns false instead
    // of calling the hooks twice, and a nested Spawn may rehash the map, after which the iterator
    // could not be used.
    run->spawned.erase(it);
    Notify(instance, false);
    instance->SetActive(false);
    if (returnToPoolRoot) instance->GetTransform()->SetParent(GetTransform(), false);
    // Added last, so a Spawn made from an OnDespawned hook cannot be given the object that is
    // still being switched off.
    run->waiting.emplace_back(instance);
    return true;
}

void ObjectPool::DespawnAll() {
    // Despawn erases from the map, so the live instances are copied out first instead of being
    // despawned while iterating over it.
    std::vector<GameObject*> out;
    out.reserve(run->spawned.size());
    for (auto& [id, ref] : run->spawned)
        if (GameObject* o = ref.Get()) out.push_back(o);
    // Oldest first, so the order does not depend on the hash map.
    std::sort(out.begin(), out.end(), [](const GameObject* a, const GameObject* b) {
        return a->InstanceId() < b->InstanceId();
    });
    for (GameObject* o : out) Despawn(o, true);
    run->spawned.clear();
}

bool ObjectPool::IsSpawned(const GameObject* instance) const {
    if (!instance) return false;
    auto it = run->spawned.find(instance->InstanceId());
    return it != run->spawned.end() && it->second.Get() == instance;
}

// A linear search. Dead references read as null and would match a null argument, so callers rule
// out null first, as Despawn and Owns do.
bool ObjectPool::IsWaiting(const GameObject* instance) const {
    return std::any_of(run->waiting.begin(), run->waiting.end(),
                       [instance](const Ref<GameObject>& r) { return r.Get() == instance; });
}

bool ObjectPool::Owns(const GameObject* instance) const {
    return instance && (IsSpawned(instance) || IsWaiting(instance));
}

int ObjectPool::SpawnedCount() const {
    return static_cast<int>(
        std::count_if(run->spawned.begin(), run->spawned.end(),
                      [](const auto& entry) { return entry.second.Get() != nullptr; }));
}

int ObjectPool::WaitingCount() const {
    return static_cast<int>(
        std::count_if(run->waiting.begin(), run->waiting.end(),
                      [](const Ref<GameObject>& r) { return r.Get() != nullptr; }));
}

void ObjectPool::PruneSpawned() {
    // Instances destroyed while out (with their scene, or by hand) leave empty entries behind.
    std::erase_if(run->spawned, [](const auto& entry) { return entry.second.Get() == nullptr; });
    // The next sweep waits until the map has doubled, which keeps the cost per spawn low: 40 live
    // entries give a threshold of 80, while 10 give the minimum of 64.
    run->pruneAt = std::max<size_t>(64, run->spawned.size() * 2);
}

void ObjectPool::Notify(GameObject* instance, bool spawning) {
    // Hooks may spawn or despawn in turn; each call works on its own tail of the shared list.
    const size_t from = run->hooks.size();
    instance->GetComponentsInChildren(run->hooks, true);
    // Goes by index and reads the size anew, because a nested call can reallocate the list. If the
    // outer call holds entries 0 to 2 and a hook spawns an object with two hooks, the nested call
    // uses 3 and 4, then shrinks the list back to 3.
    for (size_t i = from; i < run->hooks.size(); ++i) {
        IPoolable* hook = run->hooks[i];
        if (spawning)
            hook->OnSpawned();
        else
            hook->OnDespawned();
    }
    run->hooks.resize(from);
}
