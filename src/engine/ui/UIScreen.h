#pragma once

#include <functional>
#include <glm/glm.hpp>

// The size of the window the interface is laid out for, in pixels, and how world-space canvases
// reach the screen. The window code sets both; headless runs keep a phone-sized portrait screen.
//
// Screen points are pixels from the bottom-left corner with y up (window systems count from the
// top: y = height - windowY).
class UIScreen {
public:
    static glm::vec2 Size() { return size; }
    static void SetSize(glm::vec2 pixels);

    // World position to screen point; false when the point is behind the camera.
    using WorldToScreen = std::function<bool(const glm::vec3& world, glm::vec2& screen)>;
    static const WorldToScreen& Projection() { return projection; }
    static void SetProjection(WorldToScreen value) { projection = std::move(value); }

private:
    static inline glm::vec2 size{1080.0f, 1920.0f};
    static inline WorldToScreen projection;
};
