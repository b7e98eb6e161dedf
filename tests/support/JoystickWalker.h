#pragma once

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/input/IInputSource.h"
#include "engine/input/Input.h"

// A person's thumb on the joystick: it pushes the stick toward a point of the ground as the
// person sees it, turned by the camera's yaw (the stick's up is the camera's forward), and lets
// go once the keeper stands there. It reads only what is on screen: where the keeper is. Given a
// way-finder, it steers around what stands in the way as a person would, corner by corner.
class JoystickWalker final : public IInputSource {
public:
    // The corners of a way from one point to another, the start first; empty when there is none.
    using WayFinder = std::function<std::vector<glm::vec3>(const glm::vec3&, const glm::vec3&)>;

    JoystickWalker(std::function<glm::vec3()> keeperPosition, float cameraYawRadians,
                   WayFinder wayFinder = nullptr)
        : keeper(std::move(keeperPosition)), yaw(cameraYawRadians), ways(std::move(wayFinder)) {}

    void WalkTo(const glm::vec3& point, float tolerance = 0.25f) {
        target = point;
        reach = tolerance;
        corners.clear();
        if (ways) {
            corners = ways(keeper(), point);
            // The first corner is where the keeper stands, the last the goal itself.
            if (!corners.empty()) corners.erase(corners.begin());
            if (!corners.empty()) corners.pop_back();
        }
    }
    void Stop() {
        target.reset();
        corners.clear();
    }
    bool Walking() const { return target.has_value(); }

    void Sample(double, InputState& state) override {
        if (!target) return;
        // A stick the game hid or dropped is let go of, as a thumb would, and touched again once
        // it is back.
        if (const InputSystem* input = InputSystem::Current();
            input && (!input->IsJoystickVisible() || input->IsJoystickReleased()))
            return;
        const glm::vec3 at = keeper();
        while (!corners.empty() && Flat(corners.front() - at) < CornerReach)
            corners.erase(corners.begin());
        glm::vec3 to = (corners.empty() ? *target : corners.front()) - at;
        to.y = 0.0f;
        const float distance = glm::length(to);
        if (corners.empty() && distance < reach) {
            Stop();
            return;
        }
        to /= distance;
        const float c = std::cos(yaw), s = std::sin(yaw);
        state.Horizontal = c * to.x - s * to.z;
        state.Vertical = s * to.x + c * to.z;
        state.StickEngaged = true;
    }

private:
    static constexpr float CornerReach = 0.4f;
    static float Flat(const glm::vec3& v) { return glm::length(glm::vec2(v.x, v.z)); }

    std::function<glm::vec3()> keeper;
    float yaw;
    WayFinder ways;
    std::optional<glm::vec3> target;
    std::vector<glm::vec3> corners;
    float reach = 0.25f;
};
