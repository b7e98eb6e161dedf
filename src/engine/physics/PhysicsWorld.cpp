#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MovingBody.h"
#include "engine/runtime/Application.h"

namespace {

// One physics per application. The frame hook owns it, so it goes when its application goes;
// this list only finds it again.
struct Registration {
    const Application* App;
    std::weak_ptr<PhysicsWorld> Physics;
};
std::vector<Registration>& Registrations() {
    static std::vector<Registration> list;
    return list;
}

bool KeyLess(uint64_t a1, uint64_t a2, uint64_t b1, uint64_t b2) {
    return a1 < b1 || (a1 == b1 && a2 < b2);
}

Planar::ConvexPolygon Footprint(const WorldShape& box) {
    const auto corners = box.Corners();
    glm::vec2 points[8];
    for (size_t i = 0; i < 8; ++i) points[i] = Planar::Ground(corners[i]);
    return Planar::ConvexPolygon::Hull(points);
}

}  // namespace

PhysicsWorld::~PhysicsWorld() = default;

std::shared_ptr<PhysicsWorld> PhysicsWorld::CurrentShared() {
    Application* app = Application::Current();
    if (!app) return nullptr;
    auto& list = Registrations();
    std::erase_if(list, [](const Registration& r) { return r.Physics.expired(); });
    for (const auto& r : list)
        if (r.App == app) return r.Physics.lock();
    auto physics = std::make_shared<PhysicsWorld>();
    app->AddHook(
        FrameStage::Simulation, [physics] { physics->Step(); }, HookOrder::Contacts);
    list.push_back({app, physics});
    return physics;
}

PhysicsWorld* PhysicsWorld::Current() { return CurrentShared().get(); }

void PhysicsWorld::SetMapBounds(const glm::vec2& min, const glm::vec2& max) {
    if (!(min.x < max.x && min.y < max.y)) {
        Log::Warning(
            "PhysicsWorld.SetMapBounds: the minimum must lie below the maximum on both axes");
        return;
    }
    mapBounds = Rect{min, max};
}

void PhysicsWorld::Register(Collider* collider) {
    const uint64_t id = collider->InstanceId();
    auto it = std::lower_bound(colliderIds.begin(), colliderIds.end(), id);
    if (it != colliderIds.end() && *it == id) return;
    uint32_t slot;
    if (freeSlots.empty()) {
        slot = uint32_t(proxies.size());
        proxies.emplace_back();
        hot.emplace_back();
    } else {
        slot = freeSlots.back();
        freeSlots.pop_back();
    }
    Proxy& p = proxies[slot];
    p = Proxy{};
    p.Volume = collider;
    p.Pose = collider->GetTransform();
    Hot& h = hot[slot];
    h = Hot{};
    h.Id = id;
    h.Owner = collider->GetGameObject();
    h.Box = dynamic_cast<const BoxCollider*>(collider) != nullptr;
    const auto at = it - colliderIds.begin();
    colliderIds.insert(it, id);
    slotsById.insert(slotsById.begin() + at, slot);
    if (rankOf.size() < proxies.size()) rankOf.resize(proxies.size());
    Renumber(size_t(at));
    if (collider->MovesByItself()) AddBody(collider->GetGameObject());
}

void PhysicsWorld::Unregister(Collider* collider, bool ownSideHears) {
    const uint64_t id = collider->InstanceId();
    auto it = std::lower_bound(colliderIds.begin(), colliderIds.end(), id);
    if (it == colliderIds.end() || *it != id) return;
    const auto at = it - colliderIds.begin();
    const uint32_t slot = slotsById[size_t(at)];
    Unfile(slot);
    proxies[slot].Volume = nullptr;
    proxies[slot].Footprint = {};
    freeSlots.push_back(slot);
    colliderIds.erase(it);
    slotsById.erase(slotsById.begin() + at);
    Renumber(size_t(at));
    if (collider->MovesByItself()) RemoveBody(collider->GetGameObject());

    // Exit calls may switch further volumes off, which comes back here: each call works on the
    // part of the stack above where it started.
    const size_t base = endedStack.size();
    std::erase_if(contacts, [&](Contact& c) {
        if (c.First != id && c.Second != id) return false;
        // One that was never entered ends unheard.
        if (c.Entered)
            endedStack.push_back(std::move(c));
        else
            --pending;
        return true;
    });
    // A quitting game is going away as a whole; nobody needs to hear about it piece by piece.
    const Application* app = Application::Current();
    if (!app || !app->IsQuitting()) {
        const Collider* silent = ownSideHears ? nullptr : collider;
        for (size_t i = base; i < endedStack.size(); ++i) {
            const Contact c = endedStack[i];  // a copy: nested calls may move the stack
            if (c.First == enteringFirst && c.Second == enteringSecond)
                deferredExits.push_back({c, silent});
            else
                End(c, silent);
        }
    }
    endedStack.resize(base);
}

void PhysicsWorld::Renumber(size_t from) {
    for (size_t k = from; k < slotsById.size(); ++k) rankOf[slotsById[k]] = uint32_t(k);
}

bool PhysicsWorld::IsRegistered(const Collider* collider) const {
    return std::binary_search(colliderIds.begin(), colliderIds.end(), collider->InstanceId());
}

std::vector<Collider*> PhysicsWorld::Colliders() const {
    std::vector<Collider*> out;
    out.reserve(slotsById.size());
    for (uint32_t slot : slotsById) out.push_back(proxies[slot].Volume);
    return out;
}

void PhysicsWorld::AddBody(const GameObject* object) {
    ++bodies[object];
    ++bodiesEpoch;
}

void PhysicsWorld::RemoveBody(const GameObject* object) {
    auto it = bodies.find(object);
    if (it != bodies.end() && --it->second <= 0) bodies.erase(it);
    ++bodiesEpoch;
}

const GameObject* PhysicsWorld::BodyOf(const Collider* collider) const {
    if (bodies.empty()) return nullptr;
    for (const Transform* t = collider->GetTransform(); t; t = t->Parent())
        if (bodies.count(t->GetGameObject())) return t->GetGameObject();
    return nullptr;
}

void MovingBody::Hold(const GameObject* target) {
    Release();
    auto world = PhysicsWorld::CurrentShared();
    if (!world || !target) return;
    world->AddBody(target);
    physics = world;
    object = target;
}

void MovingBody::Release() {
    auto world = physics.lock();
    physics.reset();
    if (world && object) world->RemoveBody(object);
    object = nullptr;
}

size_t PhysicsWorld::Find(uint64_t first, uint64_t second, bool alsoPending) const {
    auto it = std::lower_bound(contacts.begin(), contacts.end(), std::make_pair(first, second),
                               [](const Contact& c, const std::pair<uint64_t, uint64_t>& key) {
                                   return KeyLess(c.First, c.Second, key.first, key.second);
                               });
    if (it != contacts.end() && it->First == first && it->Second == second &&
        (it->Entered || alsoPending))
        return size_t(it - contacts.begin());
    return contacts.size();
}

bool PhysicsWorld::AreTouching(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    const uint64_t x = a->InstanceId();
    const uint64_t y = b->InstanceId();
    return Find(std::min(x, y), std::max(x, y)) < contacts.size();
}

void PhysicsWorld::Refresh() {
    movingNow.clear();
    for (uint32_t slot : slotsById) {
        Proxy& p = proxies[slot];
        Hot& h = hot[slot];
        const Collider* c = p.Volume;
        const Collider::ShapeCache& shape = c->UpdatedShape(p.Pose);
        const bool reshaped = shape.Stamp != p.ShapeStamp;
        // A body on the collider's own object stays its body wherever the object is hung.
        if (p.BodyEpoch != bodiesEpoch || (reshaped && h.Body != h.Owner)) {
            h.Body = BodyOf(c);
            p.BodyEpoch = bodiesEpoch;
        }
        const bool moves = h.Body != nullptr;
        if (moves) {
            h.Active = c->IsActiveAndEnabled();
            if (h.Active) movingNow.push_back(slot);
        }
        // The large ones share one list, moving or not.
        const bool misfiled = h.Where == Place::None || (h.Where == Place::Grid && moves) ||
                              (h.Where == Place::Moving && !moves);
        if (!reshaped && !misfiled) continue;
        h.Bounds = shape.Bounds;
        p.ShapeStamp = shape.Stamp;
        File(slot, moves);
    }
}

void PhysicsWorld::File(uint32_t slot, bool moves) {
    Proxy& p = proxies[slot];
    Hot& h = hot[slot];
    SpatialGrid::Cells cells;
    const bool small = SpatialGrid::Cover(h.Bounds, cells);
    const Place want = !small ? Place::Large : moves ? Place::Moving : Place::Grid;
    // The grid keeps bounds with each entry, so a still volume that moved at all is filed anew.
    if (want != h.Where || want == Place::Grid) {
        Unfile(slot);
        if (want == Place::Grid) grid.Insert(SpatialGrid::EntryOf(slot, h.Bounds, cells), cells);
        if (want == Place::Large) large.push_back(slot);
        h.Where = want;
    }
    h.FirstCellX = cells.MinX;
    h.FirstCellZ = cells.MinZ;
    p.Cells = cells;
}

void PhysicsWorld::Unfile(uint32_t slot) {
    Hot& h = hot[slot];
    if (h.Where == Place::Grid) grid.Remove(slot, proxies[slot].Cells);
    if (h.Where == Place::Large) std::erase(large, slot);
    h.Where = Place::None;
}

void PhysicsWorld::TestPair(uint32_t m, uint32_t o) {
    const Hot& hm = hot[m];
    const Hot& ho = hot[o];
    if (hm.Owner == ho.Owner || hm.Body == ho.Body) return;  // hm.Body is never null
    if (!hm.Bounds.Overlaps(ho.Bounds)) return;
    Collider* a = proxies[m].Volume;
    Collider* b = proxies[o].Volume;
    if (!a->IsTrigger && !b->IsTrigger) return;
    if (!ho.Body && !b->IsActiveAndEnabled()) return;
    // Both shapes were brought up to date by the refresh that began this step.
    if (!Shapes::Overlap(a->shape->Shape, b->shape->Shape)) return;
    if (hm.Id < ho.Id)
        found.push_back({hm.Id, ho.Id, m, o});
    else
        found.push_back({ho.Id, hm.Id, o, m});
}

void PhysicsWorld::SortFound() {
    // Two counting passes over the creation ranks, by the second side and then, keeping that
    // order, by the first: a handful of passes over arrays as long as the volumes, where a
    // comparison sort of many contacts took longer than finding them.
    if (found.size() < 32) {
        // A few, as in most steps: sorting them directly is cheaper than counting ranks.
        std::sort(found.begin(), found.end(), [](const Pair& a, const Pair& b) {
            return KeyLess(a.First, a.Second, b.First, b.Second);
        });
        return;
    }
    const size_t n = slotsById.size();
    for (const bool bySecond : {true, false}) {
        rankCounts.assign(n + 1, 0);
        for (const Pair& f : found) ++rankCounts[rankOf[bySecond ? f.SlotB : f.SlotA] + 1];
        for (size_t r = 0; r < n; ++r) rankCounts[r + 1] += rankCounts[r];
        sorting.resize(found.size());
        for (const Pair& f : found) sorting[rankCounts[rankOf[bySecond ? f.SlotB : f.SlotA]]++] = f;
        found.swap(sorting);
    }
}

void PhysicsWorld::FindPairs() {
    // A lone moving volume (the player in a quiet zone) has no moving partner to look up.
    const bool movingPairs = movingNow.size() > 1;
    if (movingPairs) {
        moving.Clear();
        for (uint32_t m : movingNow)
            if (hot[m].Where == Place::Moving)
                moving.Add(SpatialGrid::EntryOf(m, hot[m].Bounds, proxies[m].Cells),
                           proxies[m].Cells);
        moving.Build();
    }

    found.clear();
    for (uint32_t m : movingNow) {
        const Hot& hm = hot[m];
        // Two volumes that share several cells meet only in the first of them, and most of
        // those met there are passed over by their bounds on the ground alone.
        auto worthTesting = [&hm](const SpatialGrid::Entry& e, int32_t x, int32_t z) {
            return std::max(hm.FirstCellX, e.FirstX) == x &&
                   std::max(hm.FirstCellZ, e.FirstZ) == z && e.Overlaps(hm.Bounds);
        };
        // Still volumes are only ever tested against moving ones, so the many regions and walls
        // of a map cost nothing against each other; each pair of moving volumes is taken from
        // its older side.
        auto wanted = [&hm](const Hot& ho) { return !ho.Body || (ho.Active && ho.Id > hm.Id); };
        if (hm.Where == Place::Moving) {
            const SpatialGrid::Cells& cells = proxies[m].Cells;
            for (int32_t z = cells.MinZ; z <= cells.MaxZ; ++z)
                for (int32_t x = cells.MinX; x <= cells.MaxX; ++x) {
                    for (const SpatialGrid::Entry& e : grid.At(x, z))
                        if (worthTesting(e, x, z)) TestPair(m, e.Item);
                    if (movingPairs)
                        moving.ForEach(x, z, [&](const SpatialGrid::Entry& e) {
                            if (worthTesting(e, x, z) && hot[e.Item].Id > hm.Id)
                                TestPair(m, e.Item);
                        });
                }
            // Large moving volumes have the ones in cells tested here.
            for (uint32_t o : large)
                if (!hot[o].Body || hot[o].Active) TestPair(m, o);
        } else {
            // Rare and huge: against every still volume.
            for (uint32_t o : slotsById)
                if (hot[o].Where == Place::Grid) TestPair(m, o);
            for (uint32_t o : large)
                if (wanted(hot[o])) TestPair(m, o);
        }
    }
    SortFound();
}

void PhysicsWorld::Step() {
    Refresh();
    FindPairs();

    // One pass over the old contacts and the sorted pairs found: the ones gone are set aside,
    // the new ones join at once but wait for their turn to be entered.
    merged.clear();
    ended.clear();
    began.clear();
    size_t i = 0;
    size_t j = 0;
    while (i < contacts.size() || j < found.size()) {
        if (j == found.size() ||
            (i < contacts.size() &&
             KeyLess(contacts[i].First, contacts[i].Second, found[j].First, found[j].Second))) {
            ended.push_back(std::move(contacts[i++]));
        } else if (i == contacts.size() || KeyLess(found[j].First, found[j].Second,
                                                   contacts[i].First, contacts[i].Second)) {
            const Pair& f = found[j++];
            merged.push_back({f.First, f.Second, Ref<Collider>(proxies[f.SlotA].Volume),
                              Ref<Collider>(proxies[f.SlotB].Volume), false});
            began.emplace_back(f.First, f.Second);
        } else {
            merged.push_back(std::move(contacts[i++]));
            ++j;
        }
    }
    contacts.swap(merged);
    merged.clear();
    found.clear();
    pending = began.size();

    for (const Contact& c : ended) End(c, nullptr);
    for (const auto& [first, second] : began) {
        // A call made for an earlier pair may have switched either side off since, which
        // took the waiting contact away with it.
        const size_t k = Find(first, second, true);
        if (k == contacts.size() || contacts[k].Entered) continue;
        Collider* a = contacts[k].A.Get();
        Collider* b = contacts[k].B.Get();
        if (!a || !b || !IsRegistered(a) || !IsRegistered(b)) {
            contacts.erase(contacts.begin() + std::ptrdiff_t(k));
            --pending;
            continue;
        }
        contacts[k].Entered = true;
        --pending;
        enteringFirst = first;
        enteringSecond = second;
        Notify(true, a, b);
        Notify(true, b, a);
        enteringFirst = enteringSecond = 0;
        exitsDue.swap(deferredExits);
        for (const DeferredExit& e : exitsDue) End(e.Ended, e.Silent);
        exitsDue.clear();
    }
    ended.clear();
    began.clear();
}

void PhysicsWorld::End(const Contact& contact, const Collider* silent) {
    Collider* a = contact.A.Get();
    Collider* b = contact.B.Get();
    if (!a || !b) return;  // nobody can be told about a volume that is gone
    if (a != silent) Notify(false, a, b);
    if (b != silent) Notify(false, b, a);
}

void PhysicsWorld::Notify(bool enter, Collider* self, Collider* other) {
    const GameObject* owner = self->GetGameObject();
    const GameObject* body = BodyOf(self);
    // The calls below may notify again (a listener switching a volume off): see endedStack.
    const size_t base = listenerStack.size();
    for (const GameObject* o : {owner, body == owner ? nullptr : body})
        if (o)
            for (const auto& c : o->Components()) listenerStack.emplace_back(c.get());
    const size_t end = listenerStack.size();
    Ref<Collider> selfRef(self);
    Ref<Collider> otherRef(other);
    for (size_t i = base; i < end; ++i) {
        if (!selfRef || !otherRef) break;
        Component* c = listenerStack[i].Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
    listenerStack.resize(base);
}

std::span<const PhysicsWorld::SolidBox> PhysicsWorld::SolidBoxesNear(const glm::vec2& min,
                                                                     const glm::vec2& max) {
    // Game code may have moved, made or changed volumes since the step.
    Refresh();
    nearSlots.clear();
    auto consider = [&](uint32_t slot) {
        const Hot& h = hot[slot];
        if (!h.Box || h.Body) return;
        const Aabb& b = h.Bounds;
        if (b.Max.x < min.x || b.Min.x > max.x || b.Max.z < min.y || b.Min.z > max.y) return;
        if (!proxies[slot].Volume->IsTrigger) nearSlots.push_back(slot);
    };
    SpatialGrid::Cells area;
    if (SpatialGrid::Cover(min, max, area)) {
        for (int32_t z = area.MinZ; z <= area.MaxZ; ++z)
            for (int32_t x = area.MinX; x <= area.MaxX; ++x)
                for (const SpatialGrid::Entry& e : grid.At(x, z))
                    if (std::max(area.MinX, e.FirstX) == x && std::max(area.MinZ, e.FirstZ) == z)
                        consider(e.Item);
        for (uint32_t slot : large) consider(slot);
    } else {
        for (uint32_t slot : slotsById)
            if (hot[slot].Where != Place::None) consider(slot);
    }
    // The mover settles ties between equal contacts by this order.
    std::sort(nearSlots.begin(), nearSlots.end(),
              [this](uint32_t a, uint32_t b) { return hot[a].Id < hot[b].Id; });
    nearBoxes.clear();
    for (uint32_t slot : nearSlots) {
        Proxy& p = proxies[slot];
        if (p.FootprintStamp != p.ShapeStamp) {
            p.Footprint = Footprint(p.Volume->shape->Shape);
            p.FootprintStamp = p.ShapeStamp;
        }
        nearBoxes.push_back({hot[slot].Bounds.Min.y, hot[slot].Bounds.Max.y, &p.Footprint});
    }
    return nearBoxes;
}
