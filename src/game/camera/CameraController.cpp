/*
 * Records the camera's starting offset from its target in Awake, then moves it part of the way
 * towards target plus offset in each LateUpdate, after the frame's Update calls.
 */
#include "game/camera/CameraController.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

CameraController::~CameraController() = default;

void CameraController::Awake() {
    instance = this;
    if (::Transform* target = TargetFollow.Get())
        *originOffset = Transform()->Position() - target->Position();
    else
        Log::Warning("CameraController: no TargetFollow; the camera stays where it is");
    *Offset = *originOffset;
}

void CameraController::LateUpdate() {
    ::Transform* target = TargetFollow.Get();
    if (!target) return;
    // At 60 frames per second and speed 5 this closes about 8% of the gap per frame. The clamp
    // stops a frame longer than 0.2 seconds from overshooting.
    const float factor = std::clamp(Time::DeltaTime() * TransitionSpeed, 0.0f, 1.0f);
    ::Transform* self = Transform();
    const glm::vec3 from = self->Position();
    self->SetPosition(from + (target->Position() + *Offset - from) * factor);
}

void CameraController::OnDestroy() {
    // Cleared only if it still points here, so a controller that woke later keeps its place.
    if (instance.Get() == this) instance = nullptr;
}
