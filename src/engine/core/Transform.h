#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

// Position, rotation and scale of a game object relative to its parent. Y is up and +Z is
// forward; Euler angles are degrees applied as Z, then X, then Y.
class Transform final : public Component {
public:
    Transform() = default;
    ~Transform() override;

    glm::vec3 LocalPosition() const { return localPosition; }
    void SetLocalPosition(const glm::vec3& value);
    glm::quat LocalRotation() const { return localRotation; }
    void SetLocalRotation(const glm::quat& value);
    glm::vec3 LocalScale() const { return localScale; }
    void SetLocalScale(const glm::vec3& value);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& value);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& value);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 LossyScale() const;
    void SetPositionAndRotation(const glm::vec3& position, const glm::quat& rotation);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = glm::vec3(0, 1, 0));

    const glm::mat4& LocalToWorldMatrix() const;
    // Counts up whenever the world pose may have changed (its own, a parent's, a new parent), so
    // a cache of something made from the world matrix can tell when to make it again.
    uint64_t WorldVersion() const { return run->worldVersion; }
    glm::mat4 WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return Rotation() * local; }
    glm::vec3 InverseTransformDirection(const glm::vec3& world) const {
        return glm::inverse(Rotation()) * world;
    }

    Transform* Parent() const { return run->parent; }
    // worldPositionStays keeps the world pose; otherwise the local pose is kept as it is.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* Root();
    int ChildCount() const { return static_cast<int>(run->children.size()); }
    Transform* GetChild(int index) const { return run->children[static_cast<size_t>(index)]; }
    const std::vector<Transform*>& Children() const { return run->children; }
    // A child by path of names separated by '/', e.g. "Body/Head"; null when there is none.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling() { SetSiblingIndex(-1); }
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    bool IsChildOf(const Transform* ancestor) const;
    void DetachChildren();

    static glm::quat EulerToQuat(const glm::vec3& degrees);
    static glm::vec3 QuatToEuler(const glm::quat& q);

private:
    friend class World;
    void MarkDirty();
    void Unlink();

    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};
    // A copy is linked into the hierarchy by whoever makes it (Instantiate links a copied tree
    // itself) and works out its own world matrix.
    struct Runtime {
        Transform* parent = nullptr;
        std::vector<Transform*> children;
        mutable glm::mat4 localToWorld{1.0f};
        mutable bool worldDirty = true;
        // Counts the changes to the world pose, so a reader can tell it moved since it looked.
        uint64_t worldVersion = 0;
    };
    PerInstance<Runtime> run;
};
