#include "game/camera/FOVMeshCreator.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

FOVMeshCreator::~FOVMeshCreator() = default;

void FOVMeshCreator::Start() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = GetGameObject()->AddComponent<MeshRenderer>();
    renderer->Color = mat;
    renderer->Shape.Kind = MeshKind::Fan;
    run->myMesh = renderer;
}

void FOVMeshCreator::BuildMesh() {
    run->verts.clear();
    run->normals.clear();
    run->triangles.clear();
    run->uvs.clear();

    run->actualAngle = 90.0f - angle;
    run->segmentAngle = angle * 2.0f / segments;
    float a = run->actualAngle;
    // No slices at all for a count of zero or less (the division above then means nothing).
    for (int k = 0; float(k) < segments; ++k, a += run->segmentAngle) {
        const float r0 = glm::radians(a);
        const float r1 = glm::radians(a + run->segmentAngle);
        run->verts.push_back(glm::vec3(0.0f));
        run->verts.push_back(glm::vec3(std::cos(r0) * Radius, 0.0f, std::sin(r0) * Radius));
        run->verts.push_back(glm::vec3(std::cos(r1) * Radius, 0.0f, std::sin(r1) * Radius));
        run->triangles.push_back(3 * k);
        run->triangles.push_back(3 * k + 2);
        run->triangles.push_back(3 * k + 1);
    }
    run->normals.assign(run->verts.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    for (const glm::vec3& v : run->verts) run->uvs.push_back(glm::vec2(v.x, v.z));

    // The renderer's fan shape is laid out vertex for vertex like the arrays above (in triangle
    // order), so it only needs the same numbers.
    if (MeshRenderer* renderer = run->myMesh.Get()) {
        renderer->Shape.Kind = MeshKind::Fan;
        renderer->Shape.Radius = Radius;
        renderer->Shape.Angle = angle;
        renderer->Shape.Segments = static_cast<int>(std::ceil(segments));
    }
}
