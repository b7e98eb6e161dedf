#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/world/GameplayInterfaces.h"

// The overhead camera of the map view. It is off until the map popup opens it, and pans only
// within its bounds: xBounds is the smallest and largest world x, yBounds the smallest and
// largest world z.
class MapCameraController final : public Component, public IMapCameraController {
public:
    MapCameraController() = default;
    ~MapCameraController() override;

    Ref<::Transform> mapCameraTransform;
    glm::vec2 xBounds{-10.0f, 10.0f};
    glm::vec2 yBounds{-10.0f, 10.0f};

    template <class A>
    void Describe(A& a) {
        a("mapCameraTransform", mapCameraTransform);
        a("xBounds", xBounds);
        a("yBounds", yBounds);
    }

    ::Transform* MapCameraTransform() const override { return mapCameraTransform.Get(); }
    // Switches the camera's object on or off.
    void SetActiveState(bool active) override;
    glm::vec2 GetBoundsSize() const override;
    // (0, 0) is the smallest x and z, (1, 1) the largest; values outside are clamped.
    void SetPosition(const glm::vec2& normalizedPosition) override;

    void Awake() override;
};
