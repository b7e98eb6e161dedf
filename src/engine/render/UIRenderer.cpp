/*
 * Turns one frame's interface geometry into OpenGL draw calls. Init has to succeed with a context
 * current before Draw does anything. Draw uploads the vertices in one go, then walks the batches
 * in order, asking Bind for each texture and switching matrix and scissor only when a batch
 * differs from the one before. Shutdown frees the GL objects and zeroes their names, so the
 * destructor can call it again and Init can rebuild.
 */
#include "engine/render/UIRenderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/GlApi.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RgbaImage.h"

namespace {

const char* UIVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aTexel;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
uniform vec2 uInverseSize;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aTexel * uInverseSize;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

const char* UIFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

}  // namespace

UIRenderer::~UIRenderer() { Shutdown(); }

// Returns early once built, since a second run would overwrite the GL names and leak the objects.
// If the shader fails to build, nothing else has been created yet and the call can be repeated.
bool UIRenderer::Init() {
    if (IsReady()) return true;
    program = Gl::BuildProgram(UIVertexShader, UIFragmentShader, "interface");
    if (!program) return false;
    uMatrix = Gl::GetUniformLocation(program, "uMatrix");
    uInverseSize = Gl::GetUniformLocation(program, "uInverseSize");
    uTexture = Gl::GetUniformLocation(program, "uTexture");
    Gl::GenVertexArrays(1, &vertexArray);
    // The vertex array records the attribute layout and the buffer bound at each
    // VertexAttribPointer call, so the buffer must be bound before those calls.
    Gl::BindVertexArray(vertexArray);
    Gl::GenBuffers(1, &vertexBuffer);
    Gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    Gl::EnableVertexAttribArray(0);
    Gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                            reinterpret_cast<const void*>(offsetof(UIVertex, Position)));
    Gl::EnableVertexAttribArray(1);
    Gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                            reinterpret_cast<const void*>(offsetof(UIVertex, Texel)));
    Gl::EnableVertexAttribArray(2);
    Gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                            reinterpret_cast<const void*>(offsetof(UIVertex, Color)));
    Gl::BindVertexArray(0);
    return true;
}

void UIRenderer::Shutdown() {
    // A null pointer here means the GL functions were never loaded, so nothing was created.
    // Otherwise the context must still be current, so shut down before closing the window.
    if (!Gl::DeleteBuffers) return;
    for (auto& [image, uploaded] : textures)
        if (uploaded.Texture) Gl::DeleteTextures(1, &uploaded.Texture);
    textures.clear();
    if (vertexBuffer) Gl::DeleteBuffers(1, &vertexBuffer);
    if (vertexArray) Gl::DeleteVertexArrays(1, &vertexArray);
    if (program) Gl::DeleteProgram(program);
    vertexBuffer = vertexArray = program = 0;
}

// Entries are keyed by the image's address. The returned reference stays valid when other images
// are added, because unordered_map does not move its elements.
const UIRenderer::Uploaded& UIRenderer::Bind(const UIBatch& batch) {
    const RgbaImage& image = *batch.Texture;
    Uploaded& up = textures[batch.Texture];
    const uint32_t version = batch.Atlas ? batch.Atlas->Version() : batch.TextureVersion;
    if (!up.Texture) {
        Gl::GenTextures(1, &up.Texture);
        Gl::BindTexture(GL_TEXTURE_2D, up.Texture);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Glyphs are drawn at the size they were rasterised for; pictures are scaled down.
        Gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                          batch.Atlas ? GL_LINEAR : GL_LINEAR_MIPMAP_LINEAR);
        up.Version = version + 1;  // force the first upload
    } else {
        Gl::BindTexture(GL_TEXTURE_2D, up.Texture);
    }
    // The version catches pixels edited in place; the size and data pointer catch an image that
    // was resized or reallocated under the same version.
    if (up.Version != version || up.Width != image.Width || up.Height != image.Height ||
        up.Pixels != image.Pixels.data()) {
        Gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        Gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.Width, image.Height, 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, image.Pixels.data());
        // The mipmap filter needs the smaller levels, and they must be rebuilt after each upload
        // or a shrunken picture would still show the old pixels.
        if (!batch.Atlas) Gl::GenerateMipmap(GL_TEXTURE_2D);
        up.Version = version;
        up.Width = image.Width;
        up.Height = image.Height;
        up.Pixels = image.Pixels.data();
    }
    return up;
}

void UIRenderer::Draw(const UIGeometry& geometry, const glm::mat4* worldViewProjection, int width,
                      int height) {
    // Reset before the early return, so a frame that draws nothing reports 0 calls.
    drawCalls = 0;
    const auto& vertices = geometry.Vertices();
    if (!IsReady() || vertices.empty() || width <= 0 || height <= 0) return;
    Gl::Viewport(0, 0, width, height);
    Gl::Disable(GL_DEPTH_TEST);
    Gl::DepthMask(GL_FALSE);
    Gl::Disable(GL_CULL_FACE);
    Gl::Enable(GL_BLEND);
    Gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Gl::UseProgram(program);
    Gl::ActiveTexture(GL_TEXTURE0);
    Gl::Uniform1i(uTexture, 0);
    Gl::BindVertexArray(vertexArray);
    // The vertex array does not restore the GL_ARRAY_BUFFER binding that BufferData writes to, so
    // it is bound again here.
    Gl::BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    Gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(UIVertex)), vertices.data(),
                   GL_STREAM_DRAW);

    // The origin is the bottom left corner with y going up: at 1280x720, pixel (640, 360) lands in
    // the centre of the view.
    const glm::mat4 screen = glm::ortho(0.0f, float(width), 0.0f, float(height), -1.0f, 1.0f);
    bool scissor = false;
    int space = -1;
    for (const UIBatch& batch : geometry.Batches()) {
        // Must come before the matrix is chosen, which dereferences the pointer for world batches.
        if (batch.Space == UISpace::World && !worldViewProjection) continue;
        if (int(batch.Space) != space) {
            space = int(batch.Space);
            const bool world = batch.Space == UISpace::World;
            Gl::UniformMatrix4fv(uMatrix, 1, GL_FALSE,
                                 glm::value_ptr(world ? *worldViewProjection : screen));
            // World canvases sit in the scene (a ring on the floor goes under the feet that
            // stand on it); the screen is drawn over everything.
            if (world)
                Gl::Enable(GL_DEPTH_TEST);
            else
                Gl::Disable(GL_DEPTH_TEST);
        }
        if (batch.Clipped) {
            if (!scissor) Gl::Enable(GL_SCISSOR_TEST);
            scissor = true;
            // The size is rounded to the nearest pixel, so a width of 10.6 gives 11, and a
            // negative one becomes 0 because GL rejects negative sizes.
            Gl::Scissor(GLint(batch.Clip.Min.x), GLint(batch.Clip.Min.y),
                        GLsizei(std::max(0.0f, batch.Clip.Width()) + 0.5f),
                        GLsizei(std::max(0.0f, batch.Clip.Height()) + 0.5f));
        } else if (scissor) {
            Gl::Disable(GL_SCISSOR_TEST);
            scissor = false;
        }
        const Uploaded& up = Bind(batch);
        // Scales texel coordinates to 0..1: texel 128 of a 256 wide image becomes 0.5. The minimum
        // of 1 avoids dividing by zero for an empty image.
        Gl::Uniform2f(uInverseSize, 1.0f / float(std::max(1, up.Width)),
                      1.0f / float(std::max(1, up.Height)));
        Gl::DrawArrays(GL_TRIANGLES, GLint(batch.First), GLsizei(batch.Count));
        ++drawCalls;
    }
    // A scissor left on would also clip later drawing and clears.
    if (scissor) Gl::Disable(GL_SCISSOR_TEST);
    Gl::BindVertexArray(0);
    Gl::Disable(GL_BLEND);
    Gl::DepthMask(GL_TRUE);
    Gl::Enable(GL_DEPTH_TEST);
}
