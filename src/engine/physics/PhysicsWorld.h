#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Shapes.h"

class Collider;
class GameObject;

// The contacts between the volumes of one application. It is made on first use and runs in
// step 4 of every frame, where it finds which pairs began or stopped touching since the last
// frame and calls OnTriggerEnter(other) / OnTriggerExit(other) on every enabled component of
// both objects (and of the objects carrying their Rigidbody, when that is another object).
//
// Order: ended contacts first, then new ones, each by the creation order of the pair's
// colliders; within a pair, the older collider's side hears first.
//
// A collider that is switched off (disabled, its object deactivated, or destroyed) ends its
// contacts at once, while it still exists, so the other side always gets its exit call with a
// live `other`. The side switching off hears nothing when its object is going inactive or
// away; a collider disabled on its own still lets its object's components hear. A contact ended
// by one of its own enter calls still finishes its enter calls first, so every listener hears
// enter before exit. Once the application is quitting, switch-offs end contacts silently.
class PhysicsWorld {
public:
    PhysicsWorld() = default;
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The physics of the current application, made and hooked into its frame on first use;
    // null when no application runs.
    static PhysicsWorld* Current();

    // Step 4 of the frame.
    void Step();

    // The enabled colliders, in creation order.
    std::vector<Collider*> Colliders() const;
    bool AreTouching(const Collider* a, const Collider* b) const;
    size_t ContactCount() const { return contacts.size(); }

    // An optional rectangle on the ground (x, z) that character movers stay inside, on top of
    // the floors they stand on.
    struct Rect {
        glm::vec2 Min{0.0f};
        glm::vec2 Max{0.0f};
    };
    void SetMapBounds(const glm::vec2& min, const glm::vec2& max);
    void ClearMapBounds() { mapBounds.reset(); }
    const std::optional<Rect>& MapBounds() const { return mapBounds; }

private:
    friend class Collider;
    friend class Rigidbody;
    static std::shared_ptr<PhysicsWorld> CurrentShared();
    void Register(Collider* collider);
    // `ownSideHears`: the collider was disabled on its own while its object stays active.
    void Unregister(Collider* collider, bool ownSideHears);

    struct Contact {
        uint64_t First = 0;  // instance ids, First < Second
        uint64_t Second = 0;
        Ref<Collider> A;  // the collider with id First
        Ref<Collider> B;
    };
    struct Proxy {
        Collider* Volume;
        uint64_t Id;
        Aabb Bounds;
        WorldShape Shape;
        const GameObject* Owner;
        const GameObject* Body;  // the object of the Rigidbody or mover it moves with, or null
        bool Moving;
        bool Trigger;
    };

    void AddBody(const GameObject* object);
    void RemoveBody(const GameObject* object);
    // The object of the nearest enabled Rigidbody or mover at or above the collider, or null.
    const GameObject* BodyOf(const Collider* collider) const;
    bool Qualifies(const Proxy& a, const Proxy& b) const;
    void FindPairs(std::vector<Contact>& out);
    size_t Find(uint64_t first, uint64_t second) const;
    bool IsRegistered(const Collider* collider) const;
    void Insert(Contact contact);
    // Calls the enter or exit hook on the listeners of `self` about `other`.
    void Notify(bool enter, Collider* self, Collider* other);
    void End(const Contact& contact, const Collider* silent);

    std::vector<Ref<Collider>> colliders;  // sorted by instance id
    std::vector<uint64_t> colliderIds;
    std::unordered_map<const GameObject*, int> bodies;  // enabled Rigidbodies and movers per object
    std::vector<Contact> contacts;                      // sorted by (First, Second)
    std::vector<Proxy> proxies;
    struct SweepEntry {
        float MinX;
        float MaxX;
        uint32_t Index;  // into proxies
    };
    std::vector<SweepEntry> sweep;
    std::vector<SweepEntry> movingActive;
    std::vector<SweepEntry> stillActive;
    // The contact whose enter calls are being made; if it ends meanwhile, its exit calls wait
    // until everyone has heard the enter.
    uint64_t enteringFirst = 0;
    uint64_t enteringSecond = 0;
    struct DeferredExit {
        Contact Ended;
        const Collider* Silent;
    };
    std::vector<DeferredExit> deferredExits;
    std::optional<Rect> mapBounds;
};
