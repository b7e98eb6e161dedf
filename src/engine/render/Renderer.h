#pragma once

#include <cstdint>
#include <vector>

#include "engine/render/DirectionalLight.h"
#include "engine/render/DrawList.h"
#include "engine/render/MeshLibrary.h"

class Camera;
class World;

struct RenderStats {
    int Cameras = 0;
    int DrawCalls = 0;
    int Culled = 0;
    int Shadows = 0;
};

// Draws draw lists with OpenGL 3.3: flat-shaded colours under one directional light, blob
// shadows, then blended items. Needs a current context for everything but the CPU side.
class Renderer {
public:
    Renderer() = default;
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Compiles the shaders; logs and returns false when the context cannot.
    bool Init();
    void Shutdown();
    bool IsReady() const { return meshProgram != 0; }

    // One camera into the current framebuffer of the given pixel size (clearing as it asks).
    void RenderCamera(const World& world, Camera& camera, int width, int height);
    // Clears the whole frame; used when no camera is enabled.
    void ClearFrame(int width, int height, const Color& color);
    void Submit(const DrawList& list, const glm::mat4& viewProjection, const LightParams& light);

    MeshLibrary& Meshes() { return meshes; }
    ShadowSettings& Shadows() { return shadows; }
    RenderStats& Stats() { return stats; }
    const DrawList& LastDrawList() const { return drawList; }

private:
    // Per drawn object: its model matrix, the matrix for its normals and its colour.
    struct Instance {
        float Model[16];
        float Normal[9];
        float Tint[4];
    };
    void Upload(const Mesh& mesh);
    void DrawItems(const std::vector<DrawItem>& items);
    void BindInstances(size_t first);

    MeshLibrary meshes;
    ShadowSettings shadows;
    DrawList drawList;
    RenderStats stats;
    uint32_t meshProgram = 0;
    uint32_t shadowProgram = 0;
    uint32_t quadArray = 0;
    uint32_t quadBuffer = 0;
    uint32_t instanceBuffer = 0;
    uint32_t shadowInstanceBuffer = 0;
    std::vector<Instance> instances;
    std::vector<uint8_t> mirrored;  // per item of the run being drawn: its scale mirrors
    struct {
        int ViewProjection = -1, TowardsLight = -1, LightColor = -1, Ambient = -1;
    } meshUniforms;
    int shadowViewProjection = -1;
};
