/*
 * Maps a normalized pan position onto world x and z within the bounds, and switches the camera's
 * object on and off. Awake registers the controller when a gameplay manager exists, then switches
 * the camera off. An empty transform reference makes both calls do nothing to the scene.
 */
#include "game/camera/MapCameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

MapCameraController::~MapCameraController() = default;

void MapCameraController::Awake() {
    if (IGameplayManager* manager = IGameplayManager::Instance())
        manager->RegisterMapCameraController(this);
    SetActiveState(false);
}

void MapCameraController::SetActiveState(bool active) {
    ::Transform* t = mapCameraTransform.Get();
    if (!t) {
        Log::Warning("MapCameraController: no mapCameraTransform to switch");
        return;
    }
    t->GetGameObject()->SetActive(active);
}

glm::vec2 MapCameraController::GetBoundsSize() const {
    return {xBounds.y - xBounds.x, yBounds.y - yBounds.x};
}

void MapCameraController::SetPosition(const glm::vec2& normalizedPosition) {
    ::Transform* t = mapCameraTransform.Get();
    if (!t) return;
    // std::clamp lets NaN through, because comparisons with it are false, so it is stopped here
    // before it can reach the transform.
    if (!std::isfinite(normalizedPosition.x) || !std::isfinite(normalizedPosition.y)) {
        Log::Warning(
            "MapCameraController: SetPosition with a position that is not a number; ignored");
        return;
    }
    const float nx = std::clamp(normalizedPosition.x, 0.0f, 1.0f);
    const float ny = std::clamp(normalizedPosition.y, 0.0f, 1.0f);
    glm::vec3 p = t->Position();
    // With the default bounds an nx of 0.75 gives -10 + 20 * 0.75 = 5. The height p.y stays as it
    // was.
    p.x = xBounds.x + (xBounds.y - xBounds.x) * nx;
    p.z = yBounds.x + (yBounds.y - yBounds.x) * ny;
    t->SetPosition(p);
}
