/*
 * Builds world shapes for the collider kinds and ties colliders and rigidbodies to the physics
 * world. Each kind splits its transform's matrix into origin, axes and scale and makes its shape
 * from them; the result is cached with the inputs it came from. Enabling registers the collider,
 * and disabling withdraws it from that same world.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {

struct Frame {
    glm::vec3 Origin;
    glm::mat3 Axes;   // unit columns
    glm::vec3 Scale;  // length of each column of the matrix
};

// A column (0, 0, 2) gives scale 2 and axis (0, 0, 1). A column of nearly no length keeps the
// plain unit axis, since dividing by it would fill the shape with NaN.
Frame Decompose(const glm::mat4& m, const glm::vec3& localCenter) {
    Frame f;
    f.Origin = glm::vec3(m * glm::vec4(localCenter, 1.0f));
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(m[i]);
        const float length = glm::length(column);
        f.Scale[i] = length;
        glm::vec3 unit(0.0f);
        unit[i] = 1.0f;
        f.Axes[i] = length > 1e-12f ? column / length : unit;
    }
    return f;
}

void WarnNoApplication(const Component& c) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::Warning("Physics: no application is running, so '" + c.GetGameObject()->Name() +
                 "' and later volumes take no part in contacts");
}

}  // namespace

const Collider::ShapeCache& Collider::Remake(const Transform* t,
                                             const glm::vec4& dimensions) const {
    ShapeCache& cache = *shape;
    cache.Shape = ShapeFor(t ? t->LocalToWorldMatrix() : glm::mat4(1.0f));
    cache.Bounds = cache.Shape.Bounds();
    cache.TransformVersion = t ? t->WorldVersion() : 0;
    cache.Center = Center;
    cache.Dimensions = dimensions;
    // PhysicsWorld compares this stamp with the one it last saw to decide whether to refile the
    // volume and remake its footprint.
    ++cache.Stamp;
    return cache;
}

bool Collider::Overlaps(const Collider& other) const {
    return Shapes::Overlap(GetWorldShape(), other.GetWorldShape());
}

Rigidbody* Collider::AttachedRigidbody() const {
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (Rigidbody* body = t->GetGameObject()->GetComponent<Rigidbody>())
            if (body->Enabled()) return body;
    return nullptr;
}

bool Collider::IsMoving() const {
    if (MovesByItself()) return true;
    // While registered, the world's body list decides, which counts every held MovingBody and not
    // just a Rigidbody.
    if (auto physics = registeredWith->lock()) return physics->BodyOf(this) != nullptr;
    return AttachedRigidbody() != nullptr;
}

void Collider::OnEnable() {
    auto physics = PhysicsWorld::CurrentShared();
    if (!physics) {
        WarnNoApplication(*this);
        return;
    }
    physics->Register(this);
    *registeredWith = physics;
}

void Collider::OnDisable() {
    // The link is weak: if the world has already gone with its application, there is nothing to
    // leave.
    auto physics = registeredWith->lock();
    registeredWith->reset();
    if (!physics) return;
    // Disabled on its own (rather than deactivated or destroyed), the object's other
    // components are still there to hear about the contacts ending.
    const bool ownSideHears = !Enabled() && GetGameObject()->ActiveInHierarchy();
    physics->Unregister(this, ownSideHears);
}

WorldShape BoxCollider::ShapeFor(const glm::mat4& localToWorld) const {
    const Frame f = Decompose(localToWorld, Center);
    // Half extents, kept positive even for a negative Size: -2 at scale 3 gives 3.
    return WorldShape::MakeBox(f.Origin, f.Axes, glm::abs(Size) * f.Scale * 0.5f);
}

WorldShape SphereCollider::ShapeFor(const glm::mat4& localToWorld) const {
    const Frame f = Decompose(localToWorld, Center);
    const float scale = std::max({f.Scale.x, f.Scale.y, f.Scale.z});
    return WorldShape::MakeSphere(f.Origin, std::abs(Radius) * scale);
}

WorldShape CapsuleCollider::ShapeFor(const glm::mat4& localToWorld) const {
    const Frame f = Decompose(localToWorld, Center);
    const float radius = std::abs(Radius) * std::max(f.Scale.x, f.Scale.z);
    // Half the segment between the cap centres. Radius 0.5 and Height 2 at scale (1, 2, 3) give
    // radius 1.5 and half 0.5, so the full height is 4.
    const float half = std::max(0.0f, std::abs(Height) * f.Scale.y * 0.5f - radius);
    const glm::vec3 axis = f.Axes[1] * half;
    return WorldShape::MakeCapsule(f.Origin - axis, f.Origin + axis, radius);
}

// Holds are counted per object, so releasing this one leaves another component's hold on the same
// object in force.
void Rigidbody::OnEnable() { body->Hold(GetGameObject()); }

void Rigidbody::OnDisable() { body->Release(); }
