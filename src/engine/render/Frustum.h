#pragma once

#include <glm/glm.hpp>

struct BoundingSphere {
    glm::vec3 Center{0.0f};
    float Radius = 0.0f;
};

// The six planes of a view volume, taken from a view-projection matrix; normals point inwards.
struct Frustum {
    glm::vec4 Planes[6];

    static Frustum FromMatrix(const glm::mat4& viewProjection);
    // Conservative: a sphere touching the volume counts as visible.
    bool Intersects(const BoundingSphere& sphere) const;
};
