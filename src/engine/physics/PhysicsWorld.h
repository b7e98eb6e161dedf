#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Planar.h"
#include "engine/physics/Shapes.h"
#include "engine/physics/SpatialGrid.h"

class Collider;
class Component;
class GameObject;
class Transform;

// The contacts between the volumes of one application. It is made on first use and runs in
// step 4 of every frame, where it finds which pairs began or stopped touching since the last
// frame and calls OnTriggerEnter(other) / OnTriggerExit(other) on every enabled component of
// both objects (and of the objects carrying their Rigidbody or NavAgent, when that is another
// object).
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
//
// Still volumes are kept on a grid over the ground and filed again only when their shape
// changes; moving ones are filed afresh every step, and only they look for partners, in the
// cells they cover.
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
    size_t ContactCount() const { return contacts.size() - pending; }

    // An optional rectangle on the ground (x, z) that character movers stay inside, on top of
    // the floors they stand on.
    struct Rect {
        glm::vec2 Min{0.0f};
        glm::vec2 Max{0.0f};
    };
    void SetMapBounds(const glm::vec2& min, const glm::vec2& max);
    void ClearMapBounds() { mapBounds.reset(); }
    const std::optional<Rect>& MapBounds() const { return mapBounds; }

    // A solid box that is not moving, as a character mover meets it.
    struct SolidBox {
        float Bottom = 0.0f;  // of its world bounds
        float Top = 0.0f;
        const Planar::ConvexPolygon* Footprint = nullptr;  // seen from above
    };
    // The still solid boxes whose world bounds reach into the ground rectangle [min, max],
    // edges included, in creation order; valid until the next call on the physics world.
    std::span<const SolidBox> SolidBoxesNear(const glm::vec2& min, const glm::vec2& max);

private:
    friend class Collider;
    friend class MovingBody;
    static std::shared_ptr<PhysicsWorld> CurrentShared();
    void Register(Collider* collider);
    // `ownSideHears`: the collider was disabled on its own while its object stays active.
    void Unregister(Collider* collider, bool ownSideHears);

    struct Contact {
        uint64_t First = 0;  // instance ids, First < Second
        uint64_t Second = 0;
        Ref<Collider> A;  // the collider with id First
        Ref<Collider> B;
        // False from the moment a step finds it until its enter calls begin.
        bool Entered = true;
    };
    // Grid: a still volume on the grid. Moving: a moving one filed anew every step. Large:
    // either, too large for cells.
    enum class Place : uint8_t { None, Grid, Moving, Large };
    // What the pair search reads of every candidate, kept apart from the rest so that the
    // search runs through few cache lines. Moving volumes are those with a body.
    struct Hot {
        Aabb Bounds;
        int32_t FirstCellX = 0;  // where its cells start, unless large
        int32_t FirstCellZ = 0;
        uint64_t Id = 0;
        const GameObject* Owner = nullptr;
        // The object of the Rigidbody, agent or mover it moves with, or null; worked out again
        // when the bodies or (unless it is the collider's own object) the hierarchy change.
        const GameObject* Body = nullptr;
        Place Where = Place::None;
        bool Active = false;  // moving ones: active and enabled at the last refresh
        bool Box = false;
    };
    // The rest of what the physics knows of one registered collider. Both live in a slot that
    // stays put while the collider is registered, so the grid can file slot numbers.
    struct Proxy {
        // A registered collider is alive: every way a collider goes switches it off first,
        // which unregisters it. The step reads this for every volume, so no safe reference.
        Collider* Volume = nullptr;
        const Transform* Pose = nullptr;  // the collider's, kept at hand
        uint64_t BodyEpoch = 0;
        uint64_t ShapeStamp = 0;  // of the collider's cached shape when it was filed
        SpatialGrid::Cells Cells;
        uint64_t FootprintStamp = 0;
        Planar::ConvexPolygon Footprint;
    };
    // A pair found touching this step.
    struct Pair {
        uint64_t First;  // instance ids, First < Second
        uint64_t Second;
        uint32_t SlotA;  // of First
        uint32_t SlotB;
    };

    void AddBody(const GameObject* object);
    void RemoveBody(const GameObject* object);
    // The object of the nearest enabled Rigidbody or mover at or above the collider, or null.
    const GameObject* BodyOf(const Collider* collider) const;
    // Brings every proxy up to date with its collider and files it where it now belongs.
    void Refresh();
    void File(uint32_t slot, bool moving);
    void Unfile(uint32_t slot);
    // Leaves `found` sorted by (First, Second).
    void FindPairs();
    void SortFound();
    // Keeps rankOf right from the place in colliderIds onwards.
    void Renumber(size_t from);
    // `m` is an active moving volume, `o` any other; both slots.
    void TestPair(uint32_t m, uint32_t o);
    // The index of the pair among the contacts, or contacts.size(); those not entered yet
    // count only when asked for.
    size_t Find(uint64_t first, uint64_t second, bool alsoPending = false) const;
    bool IsRegistered(const Collider* collider) const;
    // Calls the enter or exit hook on the listeners of `self` about `other`.
    void Notify(bool enter, Collider* self, Collider* other);
    void End(const Contact& contact, const Collider* silent);

    std::vector<Hot> hot;        // by slot
    std::vector<Proxy> proxies;  // by slot
    std::vector<uint32_t> freeSlots;
    std::vector<uint64_t> colliderIds;  // sorted: the creation order
    std::vector<uint32_t> slotsById;    // the slot of each of colliderIds
    std::vector<uint32_t> rankOf;       // by slot: the place in colliderIds
    SpatialGrid grid;
    SpatialSnapshot moving;
    std::vector<uint32_t> large;      // slots of volumes too large for cells
    std::vector<uint32_t> movingNow;  // slots of the active moving volumes at the last refresh
    std::unordered_map<const GameObject*, int> bodies;  // enabled Rigidbodies and movers per object
    uint64_t bodiesEpoch = 1;                           // counts changes of `bodies`
    std::vector<Contact> contacts;                      // sorted by (First, Second)
    size_t pending = 0;                                 // of them not entered yet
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

    // Working lists kept between calls so that a warm step allocates nothing. The two stacks
    // are shared by nested calls: each call uses what it added on top and takes it off again.
    std::vector<Pair> found;
    std::vector<Pair> sorting;
    std::vector<uint32_t> rankCounts;
    std::vector<Contact> merged;
    std::vector<Contact> ended;
    std::vector<std::pair<uint64_t, uint64_t>> began;
    std::vector<DeferredExit> exitsDue;
    std::vector<Contact> endedStack;
    std::vector<Ref<Component>> listenerStack;
    std::vector<uint32_t> nearSlots;
    std::vector<SolidBox> nearBoxes;
};
