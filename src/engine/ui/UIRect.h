#pragma once

#include <glm/glm.hpp>

// An axis-aligned rectangle of the interface, y up.
struct UIRect {
    glm::vec2 Min{0.0f};
    glm::vec2 Max{0.0f};

    glm::vec2 Size() const { return Max - Min; }
    glm::vec2 Center() const { return (Min + Max) * 0.5f; }
    float Width() const { return Max.x - Min.x; }
    float Height() const { return Max.y - Min.y; }
    // Edges included, so neighbouring buttons both answer on their shared edge.
    bool Contains(glm::vec2 p) const {
        return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y;
    }
    UIRect Intersect(const UIRect& other) const {
        UIRect r{glm::max(Min, other.Min), glm::min(Max, other.Max)};
        r.Max = glm::max(r.Max, r.Min);
        return r;
    }
    bool operator==(const UIRect&) const = default;
};
