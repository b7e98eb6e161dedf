#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class VirtualCamera;

// Swings the view to a point of interest (the guide's camera focus). Two virtual cameras take
// turns, so a focus that follows another still blends from the old point to the new one instead
// of jumping.
class VirtualFocusCamera final : public Component {
public:
    VirtualFocusCamera() = default;
    ~VirtualFocusCamera() override;

    Ref<VirtualCamera> vCam1;
    Ref<VirtualCamera> vCam2;
    float defaultOrthoSize = 10.0f;

    template <class A>
    void Describe(A& a) {
        a("vCam1", vCam1);
        a("vCam2", vCam2);
        a("defaultOrthoSize", defaultOrthoSize);
    }

    // A size of 0 or less takes defaultOrthoSize.
    void SetFocusTarget(::Transform* target, float cameraOrthoSize);
    void SetFocusTarget(::Transform* target) { SetFocusTarget(target, defaultOrthoSize); }
    // Both cameras off: the view blends back to the follow camera.
    void StopFocus();
    // Which camera the next focus takes: false vCam1, true vCam2.
    bool CameraSwitch() const { return *cameraSwitch; }

    void Awake() override;

private:
    PerInstance<bool> cameraSwitch;
};
