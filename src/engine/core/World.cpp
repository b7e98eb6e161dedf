/*
 * Carries game objects and their components from creation to removal. New and copied components
 * reach Activate, which makes the awake and enable calls and files them in the start queue and the
 * per-frame lists; Deactivate takes them out of those lists again. Destroy only marks and queues,
 * and FlushDestroyed later makes the closing calls and frees the memory, so one pass can safely
 * trigger destruction in another. Order numbers from a single counter decide the sequence of
 * update calls. The start and destruction queues hold Ref handles, which read as null once their
 * target has died.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Log.h"

bool World::IsTransform(const Component* c) { return c->type == &ComponentTypeOf<Transform>(); }

// Worlds nest: the one that was current is kept and comes back when this one goes.
World::World() : previous(current) { current = this; }

World::~World() {
    // Runs while this world is still current, so destruction calls that look up Current() find it.
    Clear();
    if (current == this) current = previous;
}

GameObject* World::NewObject(std::string name, Transform* parent, bool asTemplate) {
    auto* object = new GameObject(this, std::move(name));
    objects.emplace_back(object);
    // Being a template is inherited, so a child made under a template is inert even when
    // asTemplate is false.
    object->isTemplate = asTemplate || (parent && parent->GetGameObject()->isTemplate);
    // The transform has to exist before the parent links below can be made.
    object->AddComponent<Transform>();
    if (parent) {
        object->transform->run->parent = parent;
        parent->run->children.push_back(object->transform);
    }
    object->activeInHierarchy =
        !object->isTemplate && (!parent || parent->GetGameObject()->activeInHierarchy);
    return object;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    return NewObject(std::move(name), parent, false);
}

GameObject* World::CreateTemplate(std::string name) {
    return NewObject(std::move(name), nullptr, true);
}

void World::OnComponentAttached(Component* c) {
    // Numbered even on an inactive object, so that a component activated much later still updates
    // in its creation order.
    c->order = nextOrder++;
    if (c->gameObject->activeInHierarchy && !c->gameObject->released && !IsTransform(c))
        Activate(c);
}

namespace {
// Holds the map from each original to its copy, and the references to patch once that map is
// complete. A reference is stored untyped, together with the function that knows how to write it.
class TreeCloneContext final : public CloneContext {
public:
    std::unordered_map<const Object*, Object*> map;
    struct Fixup {
        void* ref;
        void (*fix)(void*, Object*);
        Object* original;
    };
    std::vector<Fixup> fixups;
    bool Contains(const Object* original) const override { return map.count(original) != 0; }
    void Defer(void* ref, void (*fix)(void*, Object*), Object* original) override {
        fixups.push_back({ref, fix, original});
    }
    void Enter() { active = this; }
    void Leave() { active = nullptr; }
};

// Lists a parent before its children; Instantiate relies on this to find the parent's copy already
// in the map.
void CollectConst(const GameObject* o, std::vector<const GameObject*>& out) {
    out.push_back(o);
    for (Transform* child : o->GetTransform()->Children())
        CollectConst(child->GetGameObject(), out);
}
}  // namespace

GameObject* World::Instantiate(const GameObject* original, Transform* parent,
                               bool worldPositionStays, const glm::vec3* position,
                               const glm::quat* rotation, bool inert) {
    if (parent && parent->GetGameObject()->isTemplate)
        inert = true;  // a copy under a template is one too
    std::vector<const GameObject*> sources;
    // The list is fixed before any copy is linked in, so copying an object to a place beneath
    // itself still ends.
    CollectConst(original, sources);

    TreeCloneContext ctx;
    for (const GameObject* src : sources) {
        // Every member gets a null entry up front, so Contains recognises a member whose copy is
        // still to come, such as a child referenced by a component of the root.
        ctx.map[src] = nullptr;
        for (const auto& c : src->components) ctx.map[c.get()] = nullptr;
    }

    // Build the structure and copy the components without lifecycle calls; references between
    // members of the tree are redirected once every copy exists.
    std::vector<GameObject*> copies;
    copies.reserve(sources.size());
    ctx.Enter();
    for (const GameObject* src : sources) {
        auto* copy = new GameObject(this, src->Name());
        objects.emplace_back(copy);
        copy->tag = src->tag;
        copy->layer = src->layer;
        copy->activeSelf = src->activeSelf;
        copy->isTemplate = inert;
        ctx.map[src] = copy;
        copies.push_back(copy);
        for (const auto& c : src->components) {
            Component* cloned = c->type ? c->type->clone(*c) : nullptr;
            // The map entry of a component that could not be copied stays null, so fix-ups of
            // references to it receive null.
            if (!cloned) {
                Log::Error(std::string("Instantiate: component ") + c->TypeName() + " of '" +
                           src->Name() + "' cannot be copied; the copy goes without it");
                continue;
            }
            cloned->type = c->type;
            cloned->gameObject = copy;
            // Added to the list directly instead of through AddComponent, so no Awake runs while
            // the tree is half built.
            copy->components.emplace_back(cloned);
            if (auto* t = dynamic_cast<Transform*>(cloned)) copy->transform = t;
            ctx.map[c.get()] = cloned;
        }
        // The root's source parent may lie outside the copied tree, so the root is linked to the
        // requested parent further down.
        if (src != original) {
            Transform* srcParent = src->transform->Parent();
            auto* parentCopy = static_cast<GameObject*>(ctx.map[srcParent->GetGameObject()]);
            copy->transform->run->parent = parentCopy->transform;
            parentCopy->transform->run->children.push_back(copy->transform);
        }
    }
    ctx.Leave();
    for (const auto& f : ctx.fixups) f.fix(f.ref, ctx.map[f.original]);

    GameObject* root =
        copies.empty() ? static_cast<GameObject*>(ctx.map[original]) : copies.front();
    Transform* rt = root->transform;
    if (parent) {
        rt->run->parent = parent;
        parent->run->children.push_back(rt);
    }
    // Otherwise the copy's local values simply apply relative to the new parent.
    if (parent && worldPositionStays) {
        rt->SetPositionAndRotation(original->transform->Position(),
                                   original->transform->Rotation());
        // The same world size as well, as SetParent keeps it.
        glm::vec3 ws = original->transform->LossyScale(), ps = parent->LossyScale();
        // A world scale of 6 under a parent scale of 2 gives a local scale of 3. An axis where the
        // parent's scale is 0 gets 0 instead of a division by zero.
        rt->SetLocalScale({ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                           ps.z != 0 ? ws.z / ps.z : 0});
    }
    // An explicit position or rotation comes last and so wins over worldPositionStays.
    if (position) rt->SetPosition(*position);
    if (rotation) rt->SetRotation(*rotation);
    rt->MarkDirty();

    for (const GameObject* src : sources) {
        auto* copy = static_cast<GameObject*>(ctx.map[src]);
        // Numbers must be in place before ActivateTree, because the update lists sort by them.
        // Inert copies are numbered too and keep those numbers when BringToLife wakes them.
        for (auto& c : copy->components) c->order = nextOrder++;
    }
    if (!inert) ActivateTree(root);
    return root;
}

void World::BringToLife(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // The whole tree is cleared before any call runs: ActivateTree reads the flag on each object,
    // and an object created under one still marked would become a template itself.
    for (GameObject* o : tree) o->isTemplate = false;
    ActivateTree(root);
}

// Visits inactive objects as well, so that every object below gets a correct activeInHierarchy.
// Each parent is settled before its children read it.
void World::ActivateTree(GameObject* o) {
    Transform* parent = o->transform->Parent();
    bool active = o->activeSelf && !o->isTemplate && !o->released &&
                  (!parent || parent->GetGameObject()->activeInHierarchy);
    o->activeInHierarchy = active;
    if (active)
        for (size_t i = 0; i < o->components.size() && o->activeInHierarchy; ++i) {
            // Indexed because Awake may add components and move the vector. One added that way is
            // activated on attaching, and meeting it again here does nothing. The loop stops if a
            // call switches the object off.
            Component* c = o->components[i].get();
            if (!IsTransform(c)) Activate(c);
        }
    // A copy, since the calls made for one child may change the parent's child list.
    std::vector<Transform*> children = o->transform->Children();
    for (Transform* child : children) ActivateTree(child->GetGameObject());
}

// May be called repeatedly: the flags let Awake run once and OnEnable once per enabled period.
// Awake runs even for a disabled component, as long as its object is active.
void World::Activate(Component* c) {
    GameObject* o = c->gameObject;
    if (o->released) return;
    if (!c->awoken) {
        // Set before the call, so a nested activation from inside Awake does not run it again.
        c->awoken = true;
        c->Awake();
    }
    // Checked after Awake, which may have disabled or destroyed the component, switched its object
    // off, or already caused the enable call through a nested change.
    if (!c->enabled || !o->activeInHierarchy || c->enableCalled || c->destroyPending) return;
    c->enableCalled = true;
    if (c->wantsUpdate) updates.Add(c);
    if (c->wantsLateUpdate) lateUpdates.Add(c);
    // inStartQueue prevents a second entry when a component is switched off and on again before
    // its Start.
    if (!c->started && !c->inStartQueue) {
        c->inStartQueue = true;
        startQueue.emplace_back(c);
    }
    c->OnEnable();
}

void World::Deactivate(Component* c) {
    // OnDisable only ever answers an earlier OnEnable; a component that was never enabled gets
    // none.
    if (!c->enableCalled) return;
    c->enableCalled = false;
    // Both lists are asked whatever the wants flags say now, since they may have changed after the
    // enable call. Remove ignores a component it does not hold.
    updates.Remove(c);
    lateUpdates.Remove(c);
    c->OnDisable();
}

void World::AddHostObserver(IComponentHostObserver* observer) {
    if (observer &&
        std::find(hostObservers.begin(), hostObservers.end(), observer) == hostObservers.end())
        hostObservers.push_back(observer);
}

void World::RemoveHostObserver(IComponentHostObserver* observer) {
    std::erase(hostObservers, observer);
}

void World::NotifyHostDeactivated(const Component* c) {
    // Indexed with the size read afresh, so an observer may register another during its call.
    for (size_t i = 0; i < hostObservers.size(); ++i) hostObservers[i]->OnHostDeactivated(c);
}

void World::NotifyHostDestroyed(const Component* c) {
    for (size_t i = 0; i < hostObservers.size(); ++i) hostObservers[i]->OnHostDestroyed(c);
}

void World::SetActive(GameObject* o, bool value) {
    o->activeSelf = value;
    PropagateActive(o);
}

void World::SetEnabled(Component* c, bool value) {
    c->enabled = value;
    // On an inactive object only the flag is stored; Activate reads it when the object comes on.
    if (!c->gameObject->activeInHierarchy || IsTransform(c)) return;
    if (value)
        Activate(c);
    else
        Deactivate(c);
}

void World::SetParent(GameObject* o) { PropagateActive(o); }

void World::PropagateActive(GameObject* o) {
    Transform* parent = o->transform->Parent();
    bool active = o->activeSelf && !o->isTemplate && !o->released &&
                  (!parent || parent->GetGameObject()->activeInHierarchy);
    // If the effective state stays the same, nothing below can change either. Setting activeSelf
    // under an inactive parent, for instance, ends here with no calls.
    if (active == o->activeInHierarchy) return;
    // Stored before the calls, so components already see the new state and a nested switch back
    // can be detected below.
    o->activeInHierarchy = active;
    for (size_t i = 0; i < o->components.size(); ++i) {
        Component* c = o->components[i].get();
        if (IsTransform(c)) continue;
        if (active) {
            Activate(c);
        } else {
            Deactivate(c);
            // Switched off or not, a component of an inactive object hosts no routines.
            NotifyHostDeactivated(c);
        }
        // A call above switched the object back: that nested change already brought every
        // component (and the children) to the new state.
        if (o->activeInHierarchy != active) return;
    }
    std::vector<Transform*> children = o->transform->Children();
    // The list is a copy, so a child that a call has moved elsewhere is skipped; its own parent
    // change evaluates it.
    for (Transform* child : children)
        if (child->Parent() == o->transform) PropagateActive(child->GetGameObject());
}

// Makes no lifecycle calls itself. The pending mark hides an object from searches at once and
// makes repeated requests harmless; null and dead objects are ignored.
void World::Destroy(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* o = dynamic_cast<GameObject*>(object)) {
        if (o->destroyPending) return;
        o->destroyPending = true;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (IsTransform(c)) {
            Log::Error(
                "Destroy: a transform cannot be destroyed on its own; destroy its game object '" +
                c->gameObject->Name() + "'");
            return;
        }
        if (c->destroyPending) return;
        c->destroyPending = true;
    }
    pendingDestroy.emplace_back(object);
}

// atTime is a point on the clock that FlushDestroyed receives as `now`, not a delay.
void World::DestroyAfter(GameObject* object, double atTime) {
    delayedDestroy.emplace_back(object, atTime);
}

void World::CollectTree(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (Transform* child : o->transform->Children()) CollectTree(child->GetGameObject(), out);
}

void World::DestroyNow(GameObject* root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    // Released from the start, so that nothing the calls below do (adding components, switching
    // objects on again) can wake a component of this tree after its disable call.
    for (GameObject* o : tree) {
        o->destroyPending = true;
        o->released = true;
    }
    // Disable calls for the whole tree first, then destruction calls, as components of one tree
    // may still talk to each other while disabling.
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components.size(); ++i) Deactivate(o->components[i].get());
    for (GameObject* o : tree) {
        o->activeInHierarchy = false;
        for (size_t i = 0; i < o->components.size(); ++i) {
            Component* c = o->components[i].get();
            // Components that were never awakened get no OnDestroy, and clearing the flag first
            // keeps it to one call.
            if (c->awoken && !IsTransform(c)) {
                c->awoken = false;
                c->OnDestroy();
            }
            NotifyHostDestroyed(c);
        }
    }
    // Only the root is unlinked from its parent here; links inside the tree last until
    // FlushDestroyed sweeps.
    Detach(root);
    for (GameObject* o : tree) {
        // Kill every token now: the memory goes at compaction, but no reference may see it.
        o->Life()->Kill();
        for (auto& c : o->components) c->Life()->Kill();
    }
}

void World::DestroyComponentNow(Component* c) {
    GameObject* o = c->gameObject;
    Deactivate(c);
    if (c->awoken) {
        c->awoken = false;
        c->OnDestroy();
    }
    NotifyHostDestroyed(c);
    auto& list = o->components;
    // Searched for after the calls above, which may have added components and moved the list.
    // Erasing the entry frees the component at once, unlike the objects of a tree.
    auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
    if (it != list.end()) list.erase(it);
}

void World::Detach(GameObject* o) {
    Transform* t = o->transform;
    if (Transform* parent = t->Parent()) {
        auto& siblings = parent->run->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), t), siblings.end());
        t->run->parent = nullptr;
    }
}

void World::FlushDestroyed(double now) {
    if (!delayedDestroy.empty()) {
        // Entries still waiting go to the front and due ones to the back. With now at 5, an entry
        // for 5 is due and one for 5.1 stays.
        auto due = std::partition(delayedDestroy.begin(), delayedDestroy.end(),
                                  [now](const auto& entry) { return entry.second > now; });
        std::vector<Ref<GameObject>> ready;
        for (auto it = due; it != delayedDestroy.end(); ++it) ready.push_back(it->first);
        delayedDestroy.erase(due, delayedDestroy.end());
        for (auto& r : ready) Destroy(r.Get());
    }
    bool released = false;
    // Destruction calls may queue more, so this repeats until nothing is left. Each batch is moved
    // out first, which keeps new entries from disturbing the loop over it.
    while (!pendingDestroy.empty()) {
        auto batch = std::move(pendingDestroy);
        pendingDestroy.clear();
        for (auto& ref : batch) {
            Object* object = ref.Get();
            // When a parent and its child were both queued, destroying the parent has already
            // killed the child's token, and the child is skipped here.
            if (!object) continue;
            if (auto* o = dynamic_cast<GameObject*>(object)) {
                if (!o->released) {
                    DestroyNow(o);
                    released = true;
                }
            } else if (auto* c = dynamic_cast<Component*>(object)) {
                DestroyComponentNow(c);
            }
        }
    }
    if (released) {
        // Break every link to a released object first, so no destructor walks freed memory. The
        // calls above may have moved an object of a dying tree under a live one, or a live object
        // under a dying one; the latter is left on its own as a root.
        std::vector<Ref<GameObject>> orphans;
        for (auto& o : objects) {
            if (!o->released) continue;
            Transform* t = o->transform;
            if (t->Parent() && !t->Parent()->gameObject->released) t->Unlink();
            for (Transform* child : t->Children())
                if (!child->gameObject->released) {
                    child->run->parent = nullptr;
                    child->MarkDirty();
                    orphans.emplace_back(child->gameObject);
                }
            t->run->children.clear();
            t->run->parent = nullptr;
        }
        std::erase_if(objects, [](const std::unique_ptr<GameObject>& o) { return o->released; });
        // Left until after the sweep because it runs component calls, which may create objects and
        // so grow `objects`. As a root, an orphan may now become active. The Ref covers one that
        // dies during an earlier orphan's calls.
        for (auto& orphan : orphans)
            if (GameObject* o = orphan.Get()) PropagateActive(o);
    }
}

void World::DestroySceneObjects() {
    // RootObjects returns its own list. Only the root's persistent flag counts; children share its
    // fate.
    for (GameObject* root : RootObjects())
        if (!root->persistent) Destroy(root);
    FlushDestroyed();
}

void World::Clear() {
    // Destruction calls may create objects (an effect spawned on death); they go too, within a
    // few rounds.
    for (int round = 0; round < 8 && !objects.empty(); ++round) {
        for (GameObject* root : RootObjects()) {
            // Destroy would refuse a root already marked. A root queued twice as a result is still
            // destroyed once, because its Ref is dead by the second time.
            root->destroyPending = false;
            Destroy(root);
        }
        FlushDestroyed();
    }
    if (!objects.empty())
        Log::Warning("World::Clear: destruction calls keep creating objects; " +
                     std::to_string(objects.size()) + " left without their calls");
    startQueue.clear();
    delayedDestroy.clear();
}

void World::RunStartAndUpdate() {
    // Repeats so that components enabled by a Start call get their own Start before this frame's
    // updates.
    while (!startQueue.empty()) {
        auto batch = std::move(startQueue);
        startQueue.clear();
        for (auto& ref : batch) {
            Component* c = ref.Get();
            if (!c) continue;
            // Cleared even if Start does not run now: a component disabled while waiting is queued
            // again by its next enable.
            c->inStartQueue = false;
            if (!c->started && c->IsActiveAndEnabled()) {
                c->started = true;
                c->Start();
            }
        }
    }
    // While this is set, Add parks newcomers in pending and Remove only blanks slots, so index i
    // stays right. A component enabled during an Update gets its first one next frame.
    updates.iterating = true;
    for (size_t i = 0; i < updates.items.size(); ++i) {
        Component* c = updates.items[i];
        if (!c || !c->started) continue;
        c->Update();
        // A component leaves the list by clearing wantsUpdate; it returns when it is next enabled
        // with the flag set.
        if (!c->wantsUpdate) updates.Remove(c);
    }
    updates.iterating = false;
    updates.MergePending();
}

void World::RunLateUpdate() {
    lateUpdates.iterating = true;
    for (size_t i = 0; i < lateUpdates.items.size(); ++i) {
        Component* c = lateUpdates.items[i];
        // The start queue is not drained here, so a component enabled during this frame's updates
        // waits until its Start next frame.
        if (!c || !c->started) continue;
        c->LateUpdate();
        if (!c->wantsLateUpdate) lateUpdates.Remove(c);
    }
    lateUpdates.iterating = false;
    lateUpdates.MergePending();
}

// items and orders run in parallel, sorted by order. A removed entry leaves a null item but keeps
// its order number, so the binary search still works.
void World::UpdateList::Add(Component* c) {
    if (iterating) {
        pending.push_back(c);
        return;
    }
    auto it = std::lower_bound(orders.begin(), orders.end(), c->order);
    size_t index = static_cast<size_t>(it - orders.begin());
    // With orders 3, 5, 9 and a hole at 5, adding order 5 refills that slot; adding order 7
    // instead inserts at index 2.
    if (it != orders.end() && *it == c->order) {
        if (!items[index]) --holes;
        items[index] = c;
        return;
    }
    orders.insert(it, c->order);
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(index), c);
}

void World::UpdateList::Remove(Component* c) {
    // A component added and removed within one pass is only in pending and never reaches the
    // sorted lists.
    auto p = std::find(pending.begin(), pending.end(), c);
    if (p != pending.end()) {
        pending.erase(p);
        return;
    }
    auto it = std::lower_bound(orders.begin(), orders.end(), c->order);
    if (it == orders.end() || *it != c->order) return;
    size_t index = static_cast<size_t>(it - orders.begin());
    if (items[index] == c) {
        items[index] = nullptr;
        ++holes;
    }
    // Compacts only when holes are both numerous and over half the list: 70 holes among 130 items
    // qualify, 70 among 200 do not. During a pass it would shift items under the running index.
    if (!iterating && holes > 64 && holes * 2 > items.size()) Compact();
}

// Call only once iterating is false, or Add would put everything straight back into pending.
void World::UpdateList::MergePending() {
    auto adds = std::move(pending);
    pending.clear();
    for (Component* c : adds) Add(c);
    if (holes > 64 && holes * 2 > items.size()) Compact();
}

void World::UpdateList::Compact() {
    size_t w = 0;
    for (size_t r = 0; r < items.size(); ++r)
        if (items[r]) {
            // w never overtakes r, so entries move down in place and keep their order.
            items[w] = items[r];
            orders[w] = orders[r];
            ++w;
        }
    items.resize(w);
    orders.resize(w);
    holes = 0;
}

// Returns the earliest created match; inactive objects, templates and objects awaiting destruction
// are passed over.
GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects)
        if (Searchable(o.get(), false) && o->tag == tag) return o.get();
    return nullptr;
}

// Includes inactive objects and templates. The result is a separate list, so callers may destroy
// objects while walking it.
std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& o : objects)
        if (!o->released && !o->transform->Parent()) roots.push_back(o.get());
    return roots;
}
