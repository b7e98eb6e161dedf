#pragma once

#include <glm/glm.hpp>
#include <vector>

class Graphic;

// Which interface elements lie under a screen point (pixels, bottom-left origin, y up). An
// element is hit when it is an enabled raycast-target graphic on an active object, under a drawn
// canvas, not cut off by a scroll view's viewport, with no canvas group above it that stops
// raycasts, and its rectangle contains the point. World-space canvases take part once
// UIScreen::SetProjection has been given a camera's projection.
//
// Order is drawing order reversed: higher canvas sorting orders first, then (for equal orders)
// the canvas made later, then later siblings and children before earlier ones.
class UIHitTest {
public:
    static bool HasElementAtPosition(glm::vec2 screenPoint);
    // The topmost hit graphic, or null.
    static Graphic* Topmost(glm::vec2 screenPoint);
    // Every hit graphic, topmost first.
    static void RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out);
};
