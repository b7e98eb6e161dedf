/*
 * Extracts the six clip planes from a view-projection matrix and tests spheres against them.
 */
#include "engine/render/Frustum.h"

Frustum Frustum::FromMatrix(const glm::mat4& m) {
    // glm stores columns first, so a row is gathered across the four columns.
    auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    Frustum f;
    f.Planes[0] = row(3) + row(0);
    f.Planes[1] = row(3) - row(0);
    f.Planes[2] = row(3) + row(1);
    f.Planes[3] = row(3) - row(1);
    f.Planes[4] = row(3) + row(2);
    f.Planes[5] = row(3) - row(2);
    for (glm::vec4& p : f.Planes) {
        // Unit normals make the plane equation a true distance, which Intersects compares with the
        // radius.
        float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
    return f;
}

bool Frustum::Intersects(const BoundingSphere& s) const {
    for (const glm::vec4& p : Planes)
        if (glm::dot(glm::vec3(p), s.Center) + p.w < -s.Radius) return false;
    return true;
}
