/*
 * Turns the enabled mesh renderers of one world into the sorted lists that one camera draws. Each
 * renderer passes the world and layer test, may leave a blob shadow, and is then culled by its own
 * bounds before it joins the opaque or blended list. The output is cleared first, so a caller can
 * reuse one DrawList and keep its allocated storage.
 */
#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

void DrawList::Clear() {
    Opaque.clear();
    Blended.clear();
    Shadows.clear();
    Considered = 0;
    Culled = 0;
}

void DrawListBuilder::Build(const World& world, const Camera& camera, MeshLibrary& meshes,
                            const ShadowSettings& shadows, DrawList& out) {
    out.Clear();
    const Frustum frustum = camera.GetFrustum();
    const glm::vec3 eye = camera.GetTransform()->Position();
    const glm::vec3 forward = camera.GetTransform()->Forward();
    for (MeshRenderer* r : MeshRenderer::EnabledRenderers()) {
        GameObject* o = r->GetGameObject();
        if (o->GetWorld() != &world || !camera.SeesLayer(o->Layer())) continue;
        ++out.Considered;
        const Mesh* mesh = r->ResolveMesh(meshes);
        // An empty mesh counts as considered but not as culled.
        if (mesh->VertexCount == 0) continue;
        const glm::mat4& model = r->GetTransform()->LocalToWorldMatrix();
        // The matrix columns are the object's axes in world space, scale included.
        glm::vec3 ax(model[0]), ay(model[1]), az(model[2]);
        glm::vec3 worldCenter = glm::vec3(model * glm::vec4(mesh->BoundsCenter, 1.0f));
        glm::vec3 h = mesh->BoundsHalfExtents;
        // The world box around the rotated, scaled local box: tighter than a scaled sphere for
        // long flat things such as the ground.
        glm::vec3 worldHalf = glm::abs(ax) * h.x + glm::abs(ay) * h.y + glm::abs(az) * h.z;

        // Shadows come before the cull because a caster outside the view can still drop a visible
        // blob.
        if (r->CastsShadow) {
            float height = worldCenter.y - worldHalf.y - shadows.GroundHeight;
            // With the defaults, a caster whose underside is 1 above the ground gets fade 1 - 1/4
            // = 0.75 and alpha 0.45 * 0.75 = 0.3375. Below the ground the height counts as 0; a
            // FadeHeight of 0 or less turns fading off.
            float fade = shadows.FadeHeight > 0.0f
                             ? 1.0f - std::max(0.0f, height) / shadows.FadeHeight
                             : 1.0f;
            float radius = std::max(worldHalf.x, worldHalf.z) * shadows.RadiusScale;
            if (fade > 0.0f && radius > 0.0f) {
                BlobShadow blob{{worldCenter.x, shadows.GroundHeight + shadows.Lift, worldCenter.z},
                                radius,
                                shadows.Strength * std::min(1.0f, fade)};
                if (frustum.Intersects({blob.Center, radius})) out.Shadows.push_back(blob);
            }
        }
        if (!frustum.Intersects({worldCenter, glm::length(worldHalf)})) {
            ++out.Culled;
            continue;
        }
        DrawItem item{mesh, model, r->Color, r->RenderQueue, glm::dot(worldCenter - eye, forward)};
        (r->IsTransparent() ? out.Blended : out.Opaque).push_back(item);
    }
    std::sort(out.Opaque.begin(), out.Opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.Queue != b.Queue) return a.Queue < b.Queue;
        return a.Geometry < b.Geometry;
    });
    // Queue outranks depth: a near item in queue 1 is drawn before a far one in queue 2.
    std::sort(out.Blended.begin(), out.Blended.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.Queue != b.Queue) return a.Queue < b.Queue;
        return a.Distance > b.Distance;
    });
}
