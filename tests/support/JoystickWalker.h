#pragma once

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <optional>

#include "engine/input/IInputSource.h"

// A person's thumb on the joystick: it pushes the stick toward a point of the ground as the
// person sees it, turned by the camera's yaw (the stick's up is the camera's forward), and lets
// go once the keeper stands there. It reads only what is on screen: where the keeper is.
class JoystickWalker final : public IInputSource {
public:
    JoystickWalker(std::function<glm::vec3()> keeperPosition, float cameraYawRadians)
        : keeper(std::move(keeperPosition)), yaw(cameraYawRadians) {}

    void WalkTo(const glm::vec3& point, float tolerance = 0.25f) {
        target = point;
        reach = tolerance;
    }
    void Stop() { target.reset(); }
    bool Walking() const { return target.has_value(); }

    void Sample(double, InputState& state) override {
        if (!target) return;
        glm::vec3 to = *target - keeper();
        to.y = 0.0f;
        const float distance = glm::length(to);
        if (distance < reach) {
            target.reset();
            return;
        }
        to /= distance;
        const float c = std::cos(yaw), s = std::sin(yaw);
        state.Horizontal = c * to.x - s * to.z;
        state.Vertical = s * to.x + c * to.z;
        state.StickEngaged = true;
    }

private:
    std::function<glm::vec3()> keeper;
    float yaw;
    std::optional<glm::vec3> target;
    float reach = 0.25f;
};
