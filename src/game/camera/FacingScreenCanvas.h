#pragma once

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

// Turns a world-space canvas (labels, price tags) to face the screen: it takes the main camera's
// rotation on creation. With `update` set the rotation is put back every frame, so the canvas
// keeps facing the camera while its parent turns.
class FacingScreenCanvas final : public Component {
public:
    FacingScreenCanvas() = default;
    ~FacingScreenCanvas() override;

    bool update = false;
    Ref<::Transform> canvasTransform;  // this object when empty

    template <class A>
    void Describe(A& a) {
        a("update", update);
        a("canvasTransform", canvasTransform);
    }

    glm::quat CameraRotation() const { return run->cameraRotation; }

    void Awake() override;
    void LateUpdate() override;

private:
    void Apply();

    struct Runtime {
        glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };
    PerInstance<Runtime> run;
};
