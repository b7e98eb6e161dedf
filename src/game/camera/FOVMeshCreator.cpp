#include "game/camera/FOVMeshCreator.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/MeshRenderer.h"

FOVMeshCreator::FOVMeshCreator(const FOVMeshCreator& other)
    : Component(other),
      Radius(other.Radius),
      angle(other.angle),
      segments(other.segments),
      mat(other.mat) {}

FOVMeshCreator::~FOVMeshCreator() = default;

void FOVMeshCreator::Start() {
    MeshRenderer* renderer = GetComponent<MeshRenderer>();
    if (!renderer) renderer = GetGameObject()->AddComponent<MeshRenderer>();
    renderer->Color = mat;
    renderer->Shape.Kind = MeshKind::Fan;
    myMesh = renderer;
}

void FOVMeshCreator::BuildMesh() {
    verts.clear();
    normals.clear();
    triangles.clear();
    uvs.clear();

    actualAngle = 90.0f - angle;
    segmentAngle = angle * 2.0f / segments;
    float a = actualAngle;
    // No slices at all for a count of zero or less (the division above then means nothing).
    for (int k = 0; float(k) < segments; ++k, a += segmentAngle) {
        const float r0 = glm::radians(a);
        const float r1 = glm::radians(a + segmentAngle);
        verts.push_back(glm::vec3(0.0f));
        verts.push_back(glm::vec3(std::cos(r0) * Radius, 0.0f, std::sin(r0) * Radius));
        verts.push_back(glm::vec3(std::cos(r1) * Radius, 0.0f, std::sin(r1) * Radius));
        triangles.push_back(3 * k);
        triangles.push_back(3 * k + 2);
        triangles.push_back(3 * k + 1);
    }
    normals.assign(verts.size(), glm::vec3(0.0f, 1.0f, 0.0f));
    for (const glm::vec3& v : verts) uvs.push_back(glm::vec2(v.x, v.z));

    // The renderer's fan shape is laid out vertex for vertex like the arrays above (in triangle
    // order), so it only needs the same numbers.
    if (MeshRenderer* renderer = myMesh.Get()) {
        renderer->Shape.Kind = MeshKind::Fan;
        renderer->Shape.Radius = Radius;
        renderer->Shape.Angle = angle;
        renderer->Shape.Segments = static_cast<int>(std::ceil(segments));
    }
}
