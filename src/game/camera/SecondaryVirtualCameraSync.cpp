#include "game/camera/SecondaryVirtualCameraSync.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"

SecondaryVirtualCameraSync::SecondaryVirtualCameraSync(const SecondaryVirtualCameraSync& other)
    : Component(other), secondaryCamera(other.secondaryCamera) {}

SecondaryVirtualCameraSync::~SecondaryVirtualCameraSync() { subscription.Dispose(); }

void SecondaryVirtualCameraSync::Awake() {
    cameraBrain = GetComponent<CameraBrain>();
    primaryCamera = GetComponent<Camera>();
    if (CameraBrain* brain = cameraBrain.Get()) {
        // Any change of view wakes the sync, the hand-back to the follow camera included.
        subscription = brain->CameraActivatedObservable().Subscribe(
            [this](const CameraActivation&) { SetEnabled(true); });
    } else {
        Log::Warning(
            "SecondaryVirtualCameraSync: no CameraBrain on the object; the zoom is copied once");
    }
    CopySize();
    SetEnabled(false);
}

void SecondaryVirtualCameraSync::LateUpdate() {
    CopySize();
    const CameraBrain* brain = cameraBrain.Get();
    if (!brain || !brain->IsBlending()) SetEnabled(false);
}

void SecondaryVirtualCameraSync::OnDestroy() { subscription.Dispose(); }

void SecondaryVirtualCameraSync::CopySize() {
    Camera* secondary = secondaryCamera.Get();
    const Camera* primary = primaryCamera.Get();
    if (secondary && primary) secondary->OrthographicSize = primary->OrthographicSize;
}
