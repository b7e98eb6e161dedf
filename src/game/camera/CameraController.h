#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "game/foundation/TbMonobehavior.h"

// The fixed-angle follow camera: keeps the camera at the same offset from the player, easing
// towards it so the view trails a little behind. Sits on the main camera, before its
// CameraBrain, which borrows the camera while a focus view is shown.
class CameraController final : public TbMonobehavior {
public:
    CameraController() = default;
    ~CameraController() override;

    // The controller of the loaded scene; null when there is none.
    static CameraController* Instance() { return instance.Get(); }

    float TransitionSpeed = 5.0f;  // per second: the share of the gap closed, times the frame time
    Ref<::Transform> TargetFollow;
    // Camera position relative to the target; from the scene's pose when the controller wakes.
    PerInstance<glm::vec3> Offset;

    template <class A>
    void Describe(A& a) {
        a("TransitionSpeed", TransitionSpeed);
        a("TargetFollow", TargetFollow);
    }

    glm::vec3 OriginOffset() const { return *originOffset; }
    // Back to the offset the scene was authored with.
    void ResetOffset() { Offset = *originOffset; }

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    static inline Ref<CameraController> instance;
    PerInstance<glm::vec3> originOffset;
};
