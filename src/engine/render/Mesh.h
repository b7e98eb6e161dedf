#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/json/JsonTraits.h"

// The procedural shapes a MeshRenderer can show. Every shape is centred on its origin except the
// flat ones (plane, disc, ring, fan), which lie in the XZ plane at y = 0 and face up.
enum class MeshKind {
    Box,
    RoundedBox,
    Cylinder,
    Cone,
    Sphere,
    Capsule,
    Torus,
    Plane,
    Disc,
    Ring,
    Fan
};

template <>
struct Json::EnumNames<MeshKind> {
    static constexpr Json::EnumEntry<MeshKind> Entries[] = {{MeshKind::Box, "Box"},
                                                            {MeshKind::RoundedBox, "RoundedBox"},
                                                            {MeshKind::Cylinder, "Cylinder"},
                                                            {MeshKind::Cone, "Cone"},
                                                            {MeshKind::Sphere, "Sphere"},
                                                            {MeshKind::Capsule, "Capsule"},
                                                            {MeshKind::Torus, "Torus"},
                                                            {MeshKind::Plane, "Plane"},
                                                            {MeshKind::Disc, "Disc"},
                                                            {MeshKind::Ring, "Ring"},
                                                            {MeshKind::Fan, "Fan"}};
};

// What a shape looks like. Which fields a kind reads:
//   Box, Plane                 Size (full extents; a plane uses x and z)
//   RoundedBox                 Size, CornerRadius, Segments (around a full circle)
//   Cylinder, Cone, Sphere     Size (x and z are the diameters, y the height), Segments
//   Capsule                    Size (x diameter, y total height, z depth), Segments
//   Disc                       Size (x and z diameters), Segments
//   Torus                      Radius (to the middle of the tube), Thickness (tube radius),
//   Segments Ring                       Radius (outer), Thickness (width), Fill (0..1, clockwise
//   from +z
//                              seen from above, like a clock hand), Segments
//   Fan                        Radius, Angle (half-opening in degrees about +z), Segments
struct MeshShape {
    MeshKind Kind = MeshKind::Box;
    glm::vec3 Size{1.0f};
    float CornerRadius = 0.1f;
    float Radius = 0.5f;
    float Thickness = 0.1f;
    float Fill = 1.0f;
    float Angle = 30.0f;
    int Segments = 16;

    bool operator==(const MeshShape&) const = default;
};

struct MeshShapeHash {
    size_t operator()(const MeshShape& shape) const;
};

struct MeshVertex {
    glm::vec3 Position;
    glm::vec3 Normal;
};

// A triangle list with one face normal per triangle (the flat low-poly look): every three
// vertices are one triangle, counter-clockwise about its normal in a right-handed frame.
struct MeshData {
    std::vector<MeshVertex> Vertices;

    size_t TriangleCount() const { return Vertices.size() / 3; }
    // The smallest box around the vertices, as a centre and half extents.
    void Bounds(glm::vec3& center, glm::vec3& halfExtents) const;
};

namespace MeshGenerator {

// Builds the mesh of a shape; out-of-range values are clamped (at least 3 segments, fill in
// 0..1, radii at least 0) so authored data can never produce a broken mesh.
MeshData Build(const MeshShape& shape);
// The extents of Build(shape) without building it, for culling.
void ShapeBounds(const MeshShape& shape, glm::vec3& center, glm::vec3& halfExtents);

MeshData Box(glm::vec3 size);
MeshData RoundedBox(glm::vec3 size, float cornerRadius, int segments);
MeshData Cylinder(glm::vec3 size, int segments);
MeshData Cone(glm::vec3 size, int segments);
MeshData Sphere(glm::vec3 size, int segments);
MeshData Capsule(glm::vec3 size, int segments);
MeshData Torus(float radius, float thickness, int segments);
MeshData Plane(glm::vec3 size);
MeshData Disc(glm::vec3 size, int segments);
MeshData Ring(float radius, float thickness, float fill, int segments);
MeshData Fan(float angleDegrees, float radius, int segments);

}  // namespace MeshGenerator
