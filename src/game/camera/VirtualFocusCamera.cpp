/*
 * Alternates between two virtual cameras: each accepted focus sets up and enables one, disables
 * the other and flips the switch for the next call. StopFocus disables both and leaves the switch
 * alone.
 */
#include "game/camera/VirtualFocusCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/VirtualCamera.h"
#include "engine/routine/RoutineRunner.h"

VirtualFocusCamera::~VirtualFocusCamera() = default;

// Scenes cannot author a component as switched off, so the focus cameras wait here, off, until a
// focus asks for one.
void VirtualFocusCamera::Awake() {
    if (VirtualCamera* c = vCam1.Get()) c->SetEnabled(false);
    if (VirtualCamera* c = vCam2.Get()) c->SetEnabled(false);
}

void VirtualFocusCamera::SetFocusTarget(::Transform* target, float cameraOrthoSize) {
    VirtualCamera* next = *cameraSwitch ? vCam2.Get() : vCam1.Get();
    VirtualCamera* other = *cameraSwitch ? vCam1.Get() : vCam2.Get();
    if (!next) {
        Log::Warning("VirtualFocusCamera: SetFocusTarget without its virtual cameras; ignored");
        return;
    }
    // Target and size are set before enabling, so the camera never comes on with the previous
    // focus's values.
    next->Follow = target;
    next->OrthographicSize = cameraOrthoSize > 0.0f ? cameraOrthoSize : defaultOrthoSize;
    next->SetEnabled(true);
    // Disabled only after the new camera is on, which leaves no moment with neither enabled.
    if (other) other->SetEnabled(false);
    *cameraSwitch = !*cameraSwitch;
}

void VirtualFocusCamera::StopFocus() {
    Routines::StopAll(this);
    if (VirtualCamera* c = vCam1.Get()) c->SetEnabled(false);
    if (VirtualCamera* c = vCam2.Get()) c->SetEnabled(false);
}
