#pragma once

#include <array>
#include <glm/glm.hpp>

#include "engine/core/Component.h"

// A box in the local space of its object (centre and size, both scaled, rotated and placed by
// the transform). Read by NavSurface::Rebuild while the component is enabled and its object
// active.
class NavVolume : public Component {
public:
    glm::vec3 Center{0.0f};
    glm::vec3 Size{1.0f};

    // World positions of the eight corners; bit 0 of the index picks +x, bit 1 +y, bit 2 +z.
    std::array<glm::vec3, 8> WorldCorners() const;

    template <class A>
    void Describe(A& a) {
        a("Center", Center);
        a("Size", Size);
    }

protected:
    NavVolume() = default;
    NavVolume(const NavVolume&) = default;
};

// Walkable ground: the upward faces of the box (its top, for an upright box) become surface
// where their slope allows it.
class NavFloor final : public NavVolume {
public:
    NavFloor() = default;
    NavFloor(const NavFloor&) = default;
};

// Something agents walk around. Its footprint, grown by the agent radius, is cut out of every
// floor whose walking height meets the box; the box itself is never walkable, top included.
class NavObstacle final : public NavVolume {
public:
    NavObstacle() = default;
    NavObstacle(const NavObstacle&) = default;
};
