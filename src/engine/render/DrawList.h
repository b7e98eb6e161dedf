#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Frustum.h"

class Camera;
class Mesh;
class MeshLibrary;
class World;

struct DrawItem {
    const Mesh* Geometry;
    glm::mat4 Model;
    Color Tint;
    int Queue;
    float Distance;  // along the camera's forward, for sorting blended items
};

struct BlobShadow {
    glm::vec3 Center;
    float Radius;
    float Alpha;
};

// Where blob shadows fall and how dark they are. The zoo floor is flat, so one height serves.
struct ShadowSettings {
    float GroundHeight = 0.0f;
    // Blobs are drawn this far above the ground, over the floor markings (paths, region pads)
    // that lie a few millimetres up.
    float Lift = 0.03f;
    float Strength = 0.45f;
    float FadeHeight = 4.0f;  // a caster this far above the ground leaves no shadow
    float RadiusScale = 1.1f;
};

// One camera's share of a frame: what survived culling, in draw order.
struct DrawList {
    std::vector<DrawItem> Opaque;
    std::vector<DrawItem> Blended;
    std::vector<BlobShadow> Shadows;
    int Considered = 0;
    int Culled = 0;

    void Clear();
};

// Walks the enabled mesh renderers of a world and fills a draw list for one camera: layer mask,
// frustum culling, then opaque items grouped by mesh and blended ones by queue and back to front.
class DrawListBuilder {
public:
    static void Build(const World& world, const Camera& camera, MeshLibrary& meshes,
                      const ShadowSettings& shadows, DrawList& out);
};
