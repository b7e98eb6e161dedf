#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>

#include "engine/ui/UIGeometry.h"

struct RgbaImage;

// Draws the interface's triangles with OpenGL 3.3: world-space canvases through the scene
// camera's matrix, tested against the scene's depth but not writing it, then the screen in
// pixels over everything. Textures are uploaded the first time a picture is drawn and again
// when its version changes.
class UIRenderer {
public:
    UIRenderer() = default;
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    bool Init();
    void Shutdown();
    bool IsReady() const { return program != 0; }

    // `worldViewProjection` null: there is no scene camera and world canvases are skipped.
    void Draw(const UIGeometry& geometry, const glm::mat4* worldViewProjection, int width,
              int height);
    int DrawCalls() const { return drawCalls; }

private:
    struct Uploaded {
        uint32_t Texture = 0;
        uint32_t Version = 0;
        int Width = 0, Height = 0;
        const uint8_t* Pixels = nullptr;
    };
    const Uploaded& Bind(const UIBatch& batch);

    uint32_t program = 0;
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
    int uMatrix = -1, uInverseSize = -1, uTexture = -1;
    std::unordered_map<const RgbaImage*, Uploaded> textures;
    int drawCalls = 0;
};
