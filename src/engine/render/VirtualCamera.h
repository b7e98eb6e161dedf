#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnabledList.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

// What a camera shows: where it stands, where it looks and how much of the world fits in.
struct CameraState {
    glm::vec3 Position{0.0f};
    glm::quat Rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float OrthographicSize = 5.0f;

    // Position and size linearly, rotation along the shorter arc.
    static CameraState Lerp(const CameraState& from, const CameraState& to, float t);
};

// A view the real camera can take over. It never renders on its own: the CameraBrain on the
// real camera shows the live one, the enabled virtual camera with the highest priority (the
// latest enabled among equals). Enabling one is how a view asks to be shown; disabling it hands
// the camera back.
class VirtualCamera final : public Component {
public:
    VirtualCamera() = default;
    ~VirtualCamera() override;

    int Priority = 10;
    // When set, the view stands at the target's position plus FollowOffset; otherwise at this
    // object's own position. A target destroyed while followed leaves the view where it last
    // was until the camera is switched off. It always looks the way this object is turned.
    Ref<::Transform> Follow;
    glm::vec3 FollowOffset{0.0f};
    float OrthographicSize = 10.0f;

    template <class A>
    void Describe(A& a) {
        a("priority", Priority);
        a("follow", Follow);
        a("followOffset", FollowOffset);
        a("orthographicSize", OrthographicSize);
    }

    CameraState State() const;
    // Grows every time a virtual camera is enabled, so the latest one wins a tie of priorities.
    uint64_t ActivationSequence() const { return run->activationSequence; }

    // The live one among the enabled virtual cameras of active objects in the current world;
    // null when there is none.
    static VirtualCamera* SelectLive();

    void OnEnable() override;
    void OnDisable() override;

private:
    struct Runtime {
        uint64_t activationSequence = 0;
        EnabledList<VirtualCamera>::Slot enabledSlot;
        // Where the followed target last put the view, kept for when the target goes away.
        mutable glm::vec3 lastFollowPosition{0.0f};
        mutable bool hasFollowed = false;
    };
    PerInstance<Runtime> run;
};
