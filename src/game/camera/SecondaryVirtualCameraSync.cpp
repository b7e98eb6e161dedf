/*
 * Copies the primary camera's orthographic size to the secondary one while a blend runs, and
 * sleeps in between. Awake copies once and disables the component; a camera activation enables it
 * again until LateUpdate finds the blend over.
 */
#include "game/camera/SecondaryVirtualCameraSync.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"

// The subscription's callback captures a raw this, so it must not outlive the component.
SecondaryVirtualCameraSync::~SecondaryVirtualCameraSync() { run->subscription.Dispose(); }

void SecondaryVirtualCameraSync::Awake() {
    run->cameraBrain = GetComponent<CameraBrain>();
    run->primaryCamera = GetComponent<Camera>();
    if (CameraBrain* brain = run->cameraBrain.Get()) {
        // Any change of view wakes the sync, the hand-back to the follow camera included.
        run->subscription = brain->CameraActivatedObservable().Subscribe(
            [this](const CameraActivation&) { SetEnabled(true); });
    } else {
        Log::Warning(
            "SecondaryVirtualCameraSync: no CameraBrain on the object; the zoom is copied once");
    }
    CopySize();
    SetEnabled(false);
}

void SecondaryVirtualCameraSync::LateUpdate() {
    // Copying before the blend test passes on the final size in the frame that ends the blend.
    CopySize();
    const CameraBrain* brain = run->cameraBrain.Get();
    if (!brain || !brain->IsBlending()) SetEnabled(false);
}

void SecondaryVirtualCameraSync::OnDestroy() { run->subscription.Dispose(); }

void SecondaryVirtualCameraSync::CopySize() {
    Camera* secondary = secondaryCamera.Get();
    const Camera* primary = run->primaryCamera.Get();
    if (secondary && primary) secondary->OrthographicSize = primary->OrthographicSize;
}
