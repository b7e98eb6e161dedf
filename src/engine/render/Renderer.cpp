/*
 * Turns a camera's view of the world into instanced GL draws. RenderCamera clears as the camera
 * asks, has DrawListBuilder fill the reused draw list and passes it to Submit, which sets the GL
 * state for each pass. DrawItems packs a list into one instance buffer and splits it into runs,
 * uploading a mesh when it is first drawn. The mesh program's handle doubles as the ready flag, so
 * RenderCamera and Submit do nothing until Init succeeds. Shutdown has to run while the context is
 * still current. Counters add up across cameras until the caller resets them.
 */
#include "engine/render/Renderer.h"

#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"

namespace {

// Objects are drawn instanced: one draw per run of the same mesh, each instance bringing its
// own matrices and colour.
const char* MeshVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in mat4 iModel;
layout(location = 6) in mat3 iNormalMatrix;
layout(location = 9) in vec4 iTint;
uniform mat4 uViewProjection;
flat out vec3 vNormal;
flat out vec4 vTint;
void main() {
    vNormal = iNormalMatrix * aNormal;
    vTint = iTint;
    gl_Position = uViewProjection * iModel * vec4(aPosition, 1.0);
}
)";

// The normal is normalised here because the normal matrix can change its length. Faces turned away
// from the light clamp to 0 and show the ambient term alone.
const char* MeshFragmentShader = R"(#version 330 core
flat in vec3 vNormal;
flat in vec4 vTint;
uniform vec3 uTowardsLight;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    float lit = max(dot(normalize(vNormal), uTowardsLight), 0.0);
    fragColor = vec4(vTint.rgb * (uAmbient + uLightColor * lit), vTint.a);
}
)";

// A unit quad laid on the ground per blob, faded from the middle out.
const char* ShadowVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCenterRadius;
layout(location = 2) in float iAlpha;
uniform mat4 uViewProjection;
out vec2 vLocal;
flat out float vAlpha;
void main() {
    vLocal = aCorner;
    vAlpha = iAlpha;
    vec3 world = iCenterRadius.xyz + vec3(aCorner.x, 0.0, aCorner.y) * iCenterRadius.w;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Full strength out to 0.35 of the radius, nothing from 1.0 on: a distance of 0.675 is halfway and
// gives 0.5. The quad's corners lie at about 1.41, so its square outline never shows.
const char* ShadowFragmentShader = R"(#version 330 core
in vec2 vLocal;
flat in float vAlpha;
out vec4 fragColor;
void main() {
    float fade = 1.0 - smoothstep(0.35, 1.0, length(vLocal));
    fragColor = vec4(0.0, 0.0, 0.0, vAlpha * fade);
}
)";

}  // namespace

Renderer::~Renderer() { Shutdown(); }

bool Renderer::Init() {
    if (IsReady()) return true;
    // A null entry point means the GL functions have not been loaded, and calling any of them
    // would crash.
    if (!Gl::CreateShader) {
        Log::Error("Renderer.Init: no OpenGL context has been opened");
        return false;
    }
    meshProgram = Gl::BuildProgram(MeshVertexShader, MeshFragmentShader, "mesh");
    shadowProgram = Gl::BuildProgram(ShadowVertexShader, ShadowFragmentShader, "blob shadow");
    // One program may have built while the other failed; Shutdown frees whichever exists and
    // leaves the renderer not ready.
    if (!meshProgram || !shadowProgram) {
        Shutdown();
        return false;
    }
    auto u = [](uint32_t program, const char* name) {
        return Gl::GetUniformLocation(program, name);
    };
    meshUniforms = {u(meshProgram, "uViewProjection"), u(meshProgram, "uTowardsLight"),
                    u(meshProgram, "uLightColor"), u(meshProgram, "uAmbient")};
    shadowViewProjection = u(shadowProgram, "uViewProjection");

    Gl::GenBuffers(1, &instanceBuffer);
    Gl::GenBuffers(1, &shadowInstanceBuffer);
    // Two triangles covering -1 to 1 on both axes, so the vertex shader can scale a corner
    // directly by the blob's radius.
    const float quad[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    Gl::GenVertexArrays(1, &quadArray);
    Gl::BindVertexArray(quadArray);
    Gl::GenBuffers(1, &quadBuffer);
    Gl::BindBuffer(GL_ARRAY_BUFFER, quadBuffer);
    Gl::BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    Gl::EnableVertexAttribArray(0);
    Gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    // A vertex array records the buffer bound at each VertexAttribPointer call, so attributes 1
    // and 2 read from this buffer while attribute 0 stays with the quad. Submit can refill the
    // buffer later without setting the pointers again.
    Gl::BindBuffer(GL_ARRAY_BUFFER, shadowInstanceBuffer);
    Gl::EnableVertexAttribArray(1);
    Gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(BlobShadow), nullptr);
    // A divisor of 1 advances the attribute once per instance instead of once per vertex, so all
    // six corners share one blob's values.
    Gl::VertexAttribDivisor(1, 1);
    Gl::EnableVertexAttribArray(2);
    Gl::VertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(BlobShadow),
                            reinterpret_cast<const void*>(offsetof(BlobShadow, Alpha)));
    Gl::VertexAttribDivisor(2, 1);
    Gl::BindVertexArray(0);
    return true;
}

void Renderer::Shutdown() {
    // Without loaded GL functions there is nothing to free; this lets the destructor run on a
    // renderer that never had a context.
    if (!Gl::DeleteBuffers) return;
    meshes.ForEach([](Mesh& mesh) {
        if (mesh.VertexArray) Gl::DeleteVertexArrays(1, &mesh.VertexArray);
        if (mesh.VertexBuffer) Gl::DeleteBuffers(1, &mesh.VertexBuffer);
        // A zero vertex array is what makes DrawItems upload the mesh again.
        mesh.VertexArray = mesh.VertexBuffer = 0;
        // The triangles are gone after upload; rebuild them should a new context want them.
        if (mesh.Data.Vertices.empty()) mesh.Data = MeshGenerator::Build(mesh.Shape);
    });
    if (quadArray) Gl::DeleteVertexArrays(1, &quadArray);
    if (quadBuffer) Gl::DeleteBuffers(1, &quadBuffer);
    if (instanceBuffer) Gl::DeleteBuffers(1, &instanceBuffer);
    if (shadowInstanceBuffer) Gl::DeleteBuffers(1, &shadowInstanceBuffer);
    instanceBuffer = shadowInstanceBuffer = 0;
    if (meshProgram) Gl::DeleteProgram(meshProgram);
    if (shadowProgram) Gl::DeleteProgram(shadowProgram);
    // Zeroed handles make a repeated call skip every delete, as happens when the destructor
    // follows an explicit Shutdown, and IsReady turns false.
    quadArray = quadBuffer = meshProgram = shadowProgram = 0;
}

void Renderer::Upload(const Mesh& constMesh) {
    // The library hands out const meshes to game code; the GL handles are the renderer's own.
    Mesh& mesh = const_cast<Mesh&>(constMesh);
    Gl::GenVertexArrays(1, &mesh.VertexArray);
    Gl::BindVertexArray(mesh.VertexArray);
    Gl::GenBuffers(1, &mesh.VertexBuffer);
    Gl::BindBuffer(GL_ARRAY_BUFFER, mesh.VertexBuffer);
    Gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.Data.Vertices.size() * sizeof(MeshVertex)),
                   mesh.Data.Vertices.data(), GL_STATIC_DRAW);
    Gl::EnableVertexAttribArray(0);
    Gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, Position)));
    Gl::EnableVertexAttribArray(1);
    Gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, Normal)));
    // The per-instance attributes; their offsets are set per run in BindInstances.
    for (GLuint location = 2; location < 10; ++location) {
        // A matrix attribute takes one location per column: the model matrix fills 2 to 5, the
        // normal matrix 6 to 8, and the tint is 9.
        Gl::EnableVertexAttribArray(location);
        Gl::VertexAttribDivisor(location, 1);
    }
    // The GPU has its own copy now. Draws use VertexCount, which stays as it was.
    mesh.Data.Vertices.clear();
    mesh.Data.Vertices.shrink_to_fit();
}

void Renderer::ClearFrame(int width, int height, const Color& color) {
    Gl::Viewport(0, 0, width, height);
    // Clearing depth obeys the depth mask, so writes must be on or the old depth would survive.
    Gl::DepthMask(GL_TRUE);
    Gl::ClearColor(color.r, color.g, color.b, color.a);
    Gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::RenderCamera(const World& world, Camera& camera, int width, int height) {
    // A zero height would also divide by zero in the aspect ratio below.
    if (!IsReady() || width <= 0 || height <= 0) return;
    camera.SetAspect(float(width) / float(height));
    Gl::Viewport(0, 0, width, height);
    Gl::DepthMask(GL_TRUE);
    if (camera.ClearFlags == CameraClearFlags::SolidColor) {
        const Color& c = camera.BackgroundColor;
        Gl::ClearColor(c.r, c.g, c.b, 1.0f);
        Gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.ClearFlags == CameraClearFlags::DepthOnly) {
        // The colours already in the frame stay, so this camera draws over what earlier ones left.
        // Flags other than these two clear nothing.
        Gl::Clear(GL_DEPTH_BUFFER_BIT);
    }
    DrawListBuilder::Build(world, camera, meshes, shadows, drawList);
    Submit(drawList, camera.ViewProjectionMatrix(), LightParams::From(DirectionalLight::Active()));
    ++stats.Cameras;
    stats.Culled += drawList.Culled;
}

// OpenGL 3.3 has no base-instance draw, so a run starting at `first` is reached by moving the
// attribute pointers. An Instance is 29 floats, or 116 bytes: for first = 3, model column 1 starts
// at 3 * 116 + 16 = 364. The mesh's vertex array must already be bound, since it records these
// pointers.
void Renderer::BindInstances(size_t first) {
    Gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    auto at = [first](size_t offset) {
        return reinterpret_cast<const void*>(first * sizeof(Instance) + offset);
    };
    for (GLuint column = 0; column < 4; ++column)
        Gl::VertexAttribPointer(2 + column, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                at(offsetof(Instance, Model) + column * 4 * sizeof(float)));
    for (GLuint column = 0; column < 3; ++column)
        Gl::VertexAttribPointer(6 + column, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                at(offsetof(Instance, Normal) + column * 3 * sizeof(float)));
    Gl::VertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            at(offsetof(Instance, Tint)));
}

void Renderer::DrawItems(const std::vector<DrawItem>& items) {
    if (items.empty()) return;
    instances.resize(items.size());
    mirrored.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        glm::mat3 linear(item.Model);
        // The inverse transpose keeps normals perpendicular to their faces under uneven scale:
        // stretching x by 2 scales the normal's x by 0.5.
        glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
        // An odd number of negative axes mirrors: scale (-1, 1, 1) has determinant -1, while (-1,
        // -1, 1) has 1 and is only a rotation.
        mirrored[i] = glm::determinant(linear) < 0.0f ? 1 : 0;
        Instance& out = instances[i];
        std::memcpy(out.Model, glm::value_ptr(item.Model), sizeof out.Model);
        std::memcpy(out.Normal, glm::value_ptr(normalMatrix), sizeof out.Normal);
        out.Tint[0] = item.Tint.r;
        out.Tint[1] = item.Tint.g;
        out.Tint[2] = item.Tint.b;
        out.Tint[3] = item.Tint.a;
    }
    // The whole list is uploaded once, in item order, so an item's index is also its instance
    // index for BindInstances.
    Gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    Gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)),
                   instances.data(), GL_STREAM_DRAW);
    // Runs of one mesh (and one handedness) go in one draw; the list is already sorted so that
    // opaque items group by mesh and blended ones keep their back-to-front order.
    for (size_t first = 0; first < items.size();) {
        // Only neighbours are joined: meshes A, A, B, A of equal handedness make three draws, of
        // 2, 1 and 1 instances.
        const Mesh* mesh = items[first].Geometry;
        size_t end = first + 1;
        while (end < items.size() && items[end].Geometry == mesh &&
               mirrored[end] == mirrored[first])
            ++end;
        // Upload leaves the mesh's own vertex buffer bound; BindInstances binds the instance
        // buffer again before setting its pointers.
        if (!mesh->VertexArray) Upload(*mesh);
        Gl::BindVertexArray(mesh->VertexArray);
        BindInstances(first);
        // A mirroring scale turns the triangles inside out.
        Gl::FrontFace(mirrored[first] ? GL_CCW : GL_CW);
        Gl::DrawArraysInstanced(GL_TRIANGLES, 0, mesh->VertexCount, GLsizei(end - first));
        ++stats.DrawCalls;
        first = end;
    }
    // Clockwise is this renderer's resting state, whereas GL itself starts out counter-clockwise.
    Gl::FrontFace(GL_CW);
}

void Renderer::Submit(const DrawList& list, const glm::mat4& viewProjection,
                      const LightParams& light) {
    if (!IsReady()) return;
    Gl::Enable(GL_DEPTH_TEST);
    Gl::DepthFunc(GL_LEQUAL);
    Gl::Enable(GL_MULTISAMPLE);
    // The view mirrors z (forward is +z), so outward faces arrive clockwise on screen.
    Gl::Enable(GL_CULL_FACE);
    Gl::CullFace(GL_BACK);
    Gl::Disable(GL_BLEND);
    Gl::DepthMask(GL_TRUE);

    Gl::UseProgram(meshProgram);
    Gl::UniformMatrix4fv(meshUniforms.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    Gl::Uniform3f(meshUniforms.TowardsLight, light.TowardsLight.x, light.TowardsLight.y,
                  light.TowardsLight.z);
    Gl::Uniform3f(meshUniforms.LightColor, light.Color.x, light.Color.y, light.Color.z);
    Gl::Uniform3f(meshUniforms.Ambient, light.Ambient.x, light.Ambient.y, light.Ambient.z);
    DrawItems(list.Opaque);

    Gl::Enable(GL_BLEND);
    Gl::BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still tested against opaque depth but do not write their own, so one
    // cannot hide another drawn after it.
    Gl::DepthMask(GL_FALSE);
    if (!list.Shadows.empty()) {
        // Lying on the ground itself: pulled towards the viewer so the floor does not hide them.
        Gl::Enable(GL_POLYGON_OFFSET_FILL);
        Gl::PolygonOffset(-1.0f, -4.0f);
        // The quad is flat and should show whichever way its winding faces the camera.
        Gl::Disable(GL_CULL_FACE);
        Gl::UseProgram(shadowProgram);
        Gl::UniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        Gl::BindBuffer(GL_ARRAY_BUFFER, shadowInstanceBuffer);
        Gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.Shadows.size() * sizeof(BlobShadow)),
                       list.Shadows.data(), GL_STREAM_DRAW);
        Gl::BindVertexArray(quadArray);
        Gl::DrawArraysInstanced(GL_TRIANGLES, 0, 6, GLsizei(list.Shadows.size()));
        ++stats.DrawCalls;
        stats.Shadows += int(list.Shadows.size());
        Gl::Disable(GL_POLYGON_OFFSET_FILL);
        Gl::Enable(GL_CULL_FACE);
        // Uniforms belong to their program, so the matrix and light set before the opaque items
        // still hold for the blended ones.
        Gl::UseProgram(meshProgram);
    }
    DrawItems(list.Blended);
    // Depth writes go back on, since a later depth clear would otherwise have no effect.
    Gl::DepthMask(GL_TRUE);
    Gl::Disable(GL_BLEND);
    Gl::BindVertexArray(0);
}
