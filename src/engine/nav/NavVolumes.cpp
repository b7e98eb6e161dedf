/*
 * Turns a centre and size into eight world points by pushing each corner through the object's full
 * matrix, so rotation, scale and parents count; without a transform, local space is world space.
 */
#include "engine/nav/NavVolumes.h"

#include "engine/core/Transform.h"

std::array<glm::vec3, 8> NavVolume::WorldCorners() const {
    std::array<glm::vec3, 8> corners{};
    const glm::mat4 toWorld =
        GetTransform() ? GetTransform()->LocalToWorldMatrix() : glm::mat4(1.0f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 sign((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f,
                             (i & 4) ? 0.5f : -0.5f);
        corners[static_cast<size_t>(i)] =
            glm::vec3(toWorld * glm::vec4(Center + sign * Size, 1.0f));
    }
    return corners;
}
