#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MeshRenderer;

// A flat fan on the ground that shows what a guard can see: Radius long, opening `angle` degrees
// to each side of the object's forward (+z), in `segments` slices. BuildMesh lays out the
// triangle arrays and points the object's renderer at the same fan.
class FOVMeshCreator final : public Component {
public:
    FOVMeshCreator() = default;
    ~FOVMeshCreator() override;

    float Radius = 5.0f;
    float angle = 30.0f;     // half-opening, degrees
    float segments = 10.0f;  // slices
    ::Color mat = ::Color{1.0f, 1.0f, 1.0f, 0.5f};

    template <class A>
    void Describe(A& a) {
        a("Radius", Radius);
        a("angle", angle);
        a("segments", segments);
        a("mat", mat);
    }

    void BuildMesh();

    // The arrays of the last build: three vertices per slice, counter-clockwise seen from above.
    const std::vector<glm::vec3>& Vertices() const { return run->verts; }
    const std::vector<glm::vec3>& Normals() const { return run->normals; }
    const std::vector<int>& Triangles() const { return run->triangles; }
    const std::vector<glm::vec2>& Uvs() const { return run->uvs; }
    float SegmentAngle() const { return run->segmentAngle; }
    float ActualAngle() const { return run->actualAngle; }
    MeshRenderer* Renderer() const { return run->myMesh.Get(); }

    void Start() override;

private:
    // A copy finds its own renderer when it starts and builds its own fan.
    struct Runtime {
        Ref<MeshRenderer> myMesh;
        float segmentAngle = 0.0f;
        float actualAngle = 0.0f;
        std::vector<glm::vec3> verts;
        std::vector<glm::vec3> normals;
        std::vector<int> triangles;
        std::vector<glm::vec2> uvs;
    };
    PerInstance<Runtime> run;
};
