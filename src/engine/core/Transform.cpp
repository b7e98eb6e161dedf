/*
 * Keeps a local pose per transform and derives the world pose from it through the chain of
 * parents. Changes to the local pose or the parent mark the transform and its descendants dirty,
 * and LocalToWorldMatrix rebuilds the cached matrix on the next read. World setters convert into
 * the parent's space and end in the local setters, so they share that path. Parent and child links
 * mirror each other and have to change together, which SetParent and Unlink take care of.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

Transform::~Transform() = default;

void Transform::MarkDirty() {
    // A dirty transform always has dirty descendants, so the walk can stop at the first one.
    if (run->worldDirty) return;
    // Only reading the matrix makes a transform clean again, so every change after a read
    // passes through here.
    run->worldDirty = true;
    // Descendants that are already dirty keep their version, as their matrix has not been read
    // since it last went up.
    ++run->worldVersion;
    for (Transform* child : run->children) child->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& value) {
    localPosition = value;
    // Clearing the flag first keeps MarkDirty from returning early, so the version goes up for
    // this change even if nobody has read the matrix since the last one.
    run->worldDirty = false;
    MarkDirty();
}

void Transform::SetLocalRotation(const glm::quat& value) {
    // Kept at unit length so that the matrix made from it carries no extra scale and repeated
    // products do not drift.
    localRotation = glm::normalize(value);
    run->worldDirty = false;
    MarkDirty();
}

void Transform::SetLocalScale(const glm::vec3& value) {
    localScale = value;
    run->worldDirty = false;
    MarkDirty();
}

glm::vec3 Transform::LocalEulerAngles() const { return QuatToEuler(localRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(EulerToQuat(degrees));
}

const glm::mat4& Transform::LocalToWorldMatrix() const {
    // The parent's matrix is brought up to date first, so a clean transform has clean ancestors,
    // the rule MarkDirty relies on to stop early. Points are scaled, then rotated, then moved. The
    // returned reference is to the cache, whose contents change when it is rebuilt.
    if (run->worldDirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition) *
                          glm::mat4_cast(localRotation) * glm::scale(glm::mat4(1.0f), localScale);
        run->localToWorld = run->parent ? run->parent->LocalToWorldMatrix() * local : local;
        run->worldDirty = false;
    }
    return run->localToWorld;
}

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorldMatrix()[3]); }

void Transform::SetPosition(const glm::vec3& value) {
    SetLocalPosition(run->parent ? run->parent->InverseTransformPoint(value) : value);
}

// Multiplied up the chain on each call instead of being taken from the matrix, where scale is
// mixed into the axes.
glm::quat Transform::Rotation() const {
    return run->parent ? run->parent->Rotation() * localRotation : localRotation;
}

void Transform::SetRotation(const glm::quat& value) {
    // World rotation is parent times local, so the parent's inverse goes on the left: under a
    // parent turned 30 degrees about Y, a wanted 90 is stored as 60.
    SetLocalRotation(run->parent ? glm::inverse(run->parent->Rotation()) * value : value);
}

glm::vec3 Transform::EulerAngles() const { return QuatToEuler(Rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(EulerToQuat(degrees)); }

// Multiplies axis by axis and ignores rotation, so it is an approximation when a rotated child
// sits under an unevenly scaled parent.
glm::vec3 Transform::LossyScale() const {
    return run->parent ? run->parent->LossyScale() * localScale : localScale;
}

void Transform::SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation) {
    // Each setter converts through the parent alone, so neither result depends on the other.
    SetRotation(rotation);
    SetPosition(position);
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 direction = worldTarget - Position();
    // A target at the transform's own position gives no direction, so the rotation is left as it
    // was.
    if (glm::dot(direction, direction) < 1e-12f) return;
    direction = glm::normalize(direction);
    glm::vec3 up =
        glm::dot(worldUp, worldUp) > 1e-12f ? glm::normalize(worldUp) : glm::vec3(0, 1, 0);
    // Looking along the up vector leaves the roll open: take world forward, or world up when the
    // view runs along forward.
    if (std::abs(glm::dot(direction, up)) > 0.9999f)
        up = std::abs(direction.z) > 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    // The left-handed form turns +Z towards the target, the axis that Forward returns.
    SetRotation(glm::quatLookAtLH(direction, up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(LocalToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == run->parent) return;
    // A cycle would make every walk up the parents, such as Root or Rotation, run without end.
    if (newParent == this || (newParent && newParent->IsChildOf(this))) {
        Log::Error("SetParent: '" + GetGameObject()->Name() +
                   "' cannot become a child of itself or its own child");
        return;
    }
    // The world pose has to be read while the old parent is still linked, because all three values
    // are worked out through it.
    glm::vec3 worldPos = Position();
    glm::quat worldRot = Rotation();
    glm::vec3 worldScale = LossyScale();
    Unlink();
    run->parent = newParent;
    if (run->parent) run->parent->run->children.push_back(this);
    if (worldPositionStays) {
        if (run->parent) {
            localPosition = run->parent->InverseTransformPoint(worldPos);
            localRotation = glm::normalize(glm::inverse(run->parent->Rotation()) * worldRot);
            glm::vec3 ps = run->parent->LossyScale();
            // A world scale of 6 under a parent scale of 2 becomes 3. No local scale can undo a
            // parent axis of 0, so that axis is set to 0 instead of being divided.
            localScale =
                glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                          ps.z != 0 ? worldScale.z / ps.z : 0);
        } else {
            localPosition = worldPos;
            localRotation = worldRot;
            localScale = worldScale;
        }
    }
    // The new parent changes the world matrix even when the local pose is kept, so the whole
    // subtree is marked.
    run->worldDirty = false;
    MarkDirty();
    if (GameObject* go = GetGameObject(); go && go->GetWorld()) go->GetWorld()->SetParent(go);
}

// Removes both directions of the link and keeps the order of the remaining siblings. It does not
// mark anything dirty; SetParent does that once the new parent is in place.
void Transform::Unlink() {
    if (!run->parent) return;
    auto& siblings = run->parent->run->children;
    for (auto it = siblings.begin(); it != siblings.end(); ++it)
        if (*it == this) {
            siblings.erase(it);
            break;
        }
    run->parent = nullptr;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->Parent()) t = t->Parent();
    return t;
}

// Goes down one level per name and takes the first child that matches, without going back: if two
// children are called "Body" and only the second has a "Head", "Body/Head" gives null. An empty
// path returns this transform, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* child : t->Children())
            if (child->GetGameObject()->Name() == part) {
                next = child;
                break;
            }
        if (!next) return nullptr;
        t = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(t);
}

// A root also gives 0, the same as a first child.
int Transform::GetSiblingIndex() const {
    if (!run->parent) return 0;
    for (size_t i = 0; i < run->parent->run->children.size(); ++i)
        if (run->parent->run->children[i] == this) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (!run->parent) return;
    auto& siblings = run->parent->run->children;
    int current = GetSiblingIndex();
    siblings.erase(siblings.begin() + current);
    // The index counts in the list without this transform: moving A to 1 in A, B, C gives B, A, C.
    // A negative or too large index means the end, which SetAsLastSibling uses.
    if (index < 0 || index > static_cast<int>(siblings.size()))
        index = static_cast<int>(siblings.size());
    siblings.insert(siblings.begin() + index, this);
}

// Covers descendants at any depth and counts a transform as a child of itself; a null ancestor
// gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->Parent())
        if (t == ancestor) return true;
    return false;
}

void Transform::DetachChildren() {
    // SetParent erases from the live list, so the loop runs over a copy.
    auto copy = run->children;
    for (Transform* child : copy) child->SetParent(nullptr, true);
}

glm::quat Transform::EulerToQuat(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // The rightmost factor acts first, giving Z, then X, then Y. QuatToEuler is derived from this
    // same order.
    return qy * qx * qz;
}

glm::vec3 Transform::QuatToEuler(const glm::quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; the rotation is Ry * Rx * Rz.
    float m12 = m[2][1];
    // This element equals -sin(x). Rounding can push it just past 1, where asin would give NaN,
    // hence the clamp.
    float x = std::asin(std::clamp(-m12, -1.0f, 1.0f));
    float y, z;
    if (std::abs(m12) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, Y and Z turn about the same axis and cannot be told
        // apart. Z is set to 0 and Y takes the whole turn: (90, 30, 10) comes back as (90, 20, 0),
        // the same rotation.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        deg = std::fmod(deg, 360.0f);
        if (deg < 0) deg += 360.0f;
        // A tiny negative angle would otherwise come out just under 360; it is returned as 0. An
        // angle of -30 becomes 330.
        if (deg >= 360.0f - 1e-4f) deg = 0.0f;
        return deg;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}
