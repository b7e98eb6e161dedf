#include "engine/physics/PhysicsWorld.h"

#include <algorithm>

#include "engine/runtime/Application.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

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
    app->AddHook(FrameStage::Simulation, [physics] { physics->Step(); }, HookOrder::Contacts);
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
    const auto at = it - colliderIds.begin();
    colliderIds.insert(it, id);
    colliders.insert(colliders.begin() + at, Ref<Collider>(collider));
    if (collider->MovesByItself()) AddBody(collider->GetGameObject());
}

void PhysicsWorld::Unregister(Collider* collider, bool ownSideHears) {
    const uint64_t id = collider->InstanceId();
    auto it = std::lower_bound(colliderIds.begin(), colliderIds.end(), id);
    if (it == colliderIds.end() || *it != id) return;
    const auto at = it - colliderIds.begin();
    colliderIds.erase(it);
    colliders.erase(colliders.begin() + at);
    if (collider->MovesByItself()) RemoveBody(collider->GetGameObject());

    std::vector<Contact> ended;
    std::erase_if(contacts, [&](Contact& c) {
        if (c.First != id && c.Second != id) return false;
        ended.push_back(std::move(c));
        return true;
    });
    // A quitting game is going away as a whole; nobody needs to hear about it piece by piece.
    const Application* app = Application::Current();
    if (app && app->IsQuitting()) return;
    for (Contact& c : ended) {
        if (c.First == enteringFirst && c.Second == enteringSecond)
            deferredExits.push_back({std::move(c), ownSideHears ? nullptr : collider});
        else
            End(c, ownSideHears ? nullptr : collider);
    }
}

bool PhysicsWorld::IsRegistered(const Collider* collider) const {
    return std::binary_search(colliderIds.begin(), colliderIds.end(), collider->InstanceId());
}

std::vector<Collider*> PhysicsWorld::Colliders() const {
    std::vector<Collider*> out;
    out.reserve(colliders.size());
    for (const auto& ref : colliders)
        if (Collider* c = ref.Get()) out.push_back(c);
    return out;
}

void PhysicsWorld::AddBody(const GameObject* object) { ++bodies[object]; }

void PhysicsWorld::RemoveBody(const GameObject* object) {
    auto it = bodies.find(object);
    if (it != bodies.end() && --it->second <= 0) bodies.erase(it);
}

const GameObject* PhysicsWorld::BodyOf(const Collider* collider) const {
    if (bodies.empty()) return nullptr;
    for (const Transform* t = collider->GetTransform(); t; t = t->Parent())
        if (bodies.count(t->GetGameObject())) return t->GetGameObject();
    return nullptr;
}

size_t PhysicsWorld::Find(uint64_t first, uint64_t second) const {
    auto it = std::lower_bound(contacts.begin(), contacts.end(), std::make_pair(first, second),
                               [](const Contact& c, const std::pair<uint64_t, uint64_t>& key) {
                                   return KeyLess(c.First, c.Second, key.first, key.second);
                               });
    if (it != contacts.end() && it->First == first && it->Second == second)
        return size_t(it - contacts.begin());
    return contacts.size();
}

bool PhysicsWorld::AreTouching(const Collider* a, const Collider* b) const {
    if (!a || !b) return false;
    const uint64_t x = a->InstanceId();
    const uint64_t y = b->InstanceId();
    return Find(std::min(x, y), std::max(x, y)) < contacts.size();
}

void PhysicsWorld::Insert(Contact contact) {
    auto it = std::lower_bound(contacts.begin(), contacts.end(), contact,
                               [](const Contact& a, const Contact& b) {
                                   return KeyLess(a.First, a.Second, b.First, b.Second);
                               });
    contacts.insert(it, std::move(contact));
}

bool PhysicsWorld::Qualifies(const Proxy& a, const Proxy& b) const {
    if (!a.Moving && !b.Moving) return false;
    if (!a.Trigger && !b.Trigger) return false;
    if (a.Owner == b.Owner) return false;
    return !(a.Body && a.Body == b.Body);
}

void PhysicsWorld::FindPairs(std::vector<Contact>& out) {
    proxies.clear();
    for (const auto& ref : colliders) {
        Collider* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        Proxy p;
        p.Volume = c;
        p.Id = c->InstanceId();
        p.Shape = c->GetWorldShape();
        p.Bounds = p.Shape.Bounds();
        p.Owner = c->GetGameObject();
        p.Body = BodyOf(c);
        p.Moving = p.Body != nullptr;
        p.Trigger = c->IsTrigger;
        proxies.push_back(p);
    }

    // Sort and sweep along x. Still volumes are only ever compared with moving ones, so the
    // many regions and walls of a map cost nothing against each other.
    sweep.clear();
    for (uint32_t i = 0; i < proxies.size(); ++i)
        sweep.push_back({proxies[i].Bounds.Min.x, proxies[i].Bounds.Max.x, i});
    std::sort(sweep.begin(), sweep.end(), [this](const SweepEntry& a, const SweepEntry& b) {
        if (a.MinX != b.MinX) return a.MinX < b.MinX;
        return proxies[a.Index].Id < proxies[b.Index].Id;
    });
    auto test = [&](const Proxy& a, const Proxy& b) {
        if (!Qualifies(a, b) || !a.Bounds.Overlaps(b.Bounds)) return;
        if (!Shapes::Overlap(a.Shape, b.Shape)) return;
        const Proxy& lo = a.Id < b.Id ? a : b;
        const Proxy& hi = a.Id < b.Id ? b : a;
        out.push_back({lo.Id, hi.Id, Ref<Collider>(lo.Volume), Ref<Collider>(hi.Volume)});
    };
    movingActive.clear();
    stillActive.clear();
    for (const SweepEntry& entry : sweep) {
        auto finished = [&entry](const SweepEntry& other) { return other.MaxX < entry.MinX; };
        std::erase_if(movingActive, finished);
        std::erase_if(stillActive, finished);
        const Proxy& p = proxies[entry.Index];
        for (const SweepEntry& other : movingActive) test(p, proxies[other.Index]);
        if (p.Moving) {
            for (const SweepEntry& other : stillActive) test(p, proxies[other.Index]);
            movingActive.push_back(entry);
        } else {
            stillActive.push_back(entry);
        }
    }
    std::sort(out.begin(), out.end(), [](const Contact& a, const Contact& b) {
        return KeyLess(a.First, a.Second, b.First, b.Second);
    });
}

void PhysicsWorld::Step() {
    std::vector<Contact> found;
    FindPairs(found);

    std::vector<Contact> kept;
    std::vector<Contact> ended;
    std::vector<Contact> began;
    size_t i = 0;
    size_t j = 0;
    while (i < contacts.size() || j < found.size()) {
        if (j == found.size() ||
            (i < contacts.size() &&
             KeyLess(contacts[i].First, contacts[i].Second, found[j].First, found[j].Second))) {
            ended.push_back(std::move(contacts[i++]));
        } else if (i == contacts.size() || KeyLess(found[j].First, found[j].Second,
                                                   contacts[i].First, contacts[i].Second)) {
            began.push_back(std::move(found[j++]));
        } else {
            kept.push_back(std::move(contacts[i++]));
            ++j;
        }
    }
    contacts = std::move(kept);

    for (const Contact& c : ended) End(c, nullptr);
    for (Contact& c : began) {
        Collider* a = c.A.Get();
        Collider* b = c.B.Get();
        // A call made for an earlier pair may have switched either side off since.
        if (!a || !b || !IsRegistered(a) || !IsRegistered(b) ||
            Find(c.First, c.Second) < contacts.size())
            continue;
        enteringFirst = c.First;
        enteringSecond = c.Second;
        Insert(std::move(c));
        Notify(true, a, b);
        Notify(true, b, a);
        enteringFirst = enteringSecond = 0;
        auto exits = std::move(deferredExits);
        deferredExits.clear();
        for (const DeferredExit& e : exits) End(e.Ended, e.Silent);
    }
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
    std::vector<Ref<Component>> listeners;
    for (const GameObject* o : {owner, body == owner ? nullptr : body})
        if (o)
            for (const auto& c : o->Components()) listeners.emplace_back(c.get());
    Ref<Collider> selfRef(self);
    Ref<Collider> otherRef(other);
    for (auto& ref : listeners) {
        if (!selfRef || !otherRef) return;
        Component* c = ref.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}
