#include "game/camera/FacingScreenCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"

FacingScreenCanvas::~FacingScreenCanvas() = default;

void FacingScreenCanvas::Awake() {
    // Objects made in the same scene as the camera may wake before it, so the tag is asked too.
    const ::Transform* camera = nullptr;
    if (Camera* main = Camera::Main())
        camera = main->GetTransform();
    else if (GameObject* tagged = GameObject::FindWithTag("MainCamera"))
        camera = tagged->GetTransform();
    if (!camera) {
        // Nothing to face: re-applying every frame would only undo the authored rotation.
        Log::Warning("FacingScreenCanvas: no main camera to face; the canvas keeps its rotation");
        SetEnabled(false);
        return;
    }
    run->cameraRotation = camera->Rotation();
    Apply();
    if (!update) SetEnabled(false);
}

void FacingScreenCanvas::LateUpdate() { Apply(); }

void FacingScreenCanvas::Apply() {
    ::Transform* canvas = canvasTransform ? canvasTransform.Get() : GetTransform();
    canvas->SetRotation(run->cameraRotation);
}
