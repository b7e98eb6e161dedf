/*
 * Keeps a list of enabled cameras, picks among them by depth, tag and clear flags, and converts
 * between world and viewport space. The selection functions start from AllCameras, which filters
 * and sorts a fresh copy on each call. The conversions combine a view matrix taken from the
 * transform with a projection built from the clamped lens settings.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// Covers a camera destroyed while still listed, which would leave a dangling pointer; after
// OnDisable this does nothing.
Camera::~Camera() { Unregister(); }

std::vector<Camera*>& Camera::Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Camera::OnEnable() {
    if (!registered) Enabled().push_back(this);
    registered = true;
}

void Camera::OnDisable() { Unregister(); }

void Camera::Unregister() {
    if (!registered) return;
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    registered = false;
}

std::vector<Camera*> Camera::AllCameras() {
    std::vector<Camera*> out;
    World* world = World::Current();
    for (Camera* c : Enabled())
        if (c->GetGameObject()->GetWorld() == world && c->IsActiveAndEnabled()) out.push_back(c);
    // The stable sort keeps cameras of equal depth in the order they were enabled.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->Depth < b->Depth; });
    return out;
}

Camera* Camera::Main() {
    std::vector<Camera*> all = AllCameras();
    for (Camera* c : all)
        if (c->CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

Camera* Camera::Shown() {
    std::vector<Camera*> all = AllCameras();
    // Walks from the highest depth down. At equal depth, the camera enabled last is found first.
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if ((*it)->ClearFlags == CameraClearFlags::SolidColor) return *it;
    return Main();
}

void Camera::SetAspect(float value) {
    // Written as a negated comparison so that NaN is refused too; the upper limit also rejects
    // infinity.
    if (!(value > 0.0f) || value > 1e4f) {
        Log::Warning("Camera.SetAspect: ignoring an aspect ratio that is not positive");
        return;
    }
    aspect = value;
}

glm::mat4 Camera::ViewMatrix() const {
    const Transform* t = GetTransform();
    glm::mat4 pose = glm::translate(glm::mat4(1.0f), t->Position()) * glm::mat4_cast(t->Rotation());
    // GL's view space looks down -z; ours looks along the object's +z, so flip z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(pose);
}

glm::mat4 Camera::ProjectionMatrix() const {
    float nearClip = std::max(NearClip, 1e-4f);
    // Keeps the far plane beyond the near one, as equal planes would divide by zero: near 0.3 with
    // far 0.1 gives a far plane of 0.301.
    float farClip = std::max(FarClip, nearClip + 1e-3f);
    if (Projection == CameraProjection::Perspective) {
        float fov = glm::radians(std::clamp(FieldOfView, 1e-2f, 179.0f));
        return glm::perspective(fov, aspect, nearClip, farClip);
    }
    // The size is half the height, so 5 at 16:9 spans 10 units vertically and about 17.8
    // horizontally.
    float h = std::max(OrthographicSize, 1e-4f);
    return glm::ortho(-h * aspect, h * aspect, -h, h, nearClip, farClip);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 view = ViewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = ProjectionMatrix() * view;
    // In perspective, w is zero for a point level with the camera, where the division has no
    // result; the centre is returned instead. Points behind the camera get a negative z and
    // mirrored x and y, so callers should check z first.
    if (clip.w == 0.0f) return glm::vec3(0.5f, 0.5f, -view.z);
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return glm::vec3(ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -view.z);
}

void Camera::ViewportPointToRay(const glm::vec2& viewport, glm::vec3& origin,
                                glm::vec3& direction) const {
    glm::mat4 inverse = glm::inverse(ViewProjectionMatrix());
    glm::vec2 ndc = viewport * 2.0f - 1.0f;
    // Unprojects the same viewport point at both ends of GL's depth range, -1 for near and 1 for
    // far. The division by w is needed for perspective; the viewport centre (0.5, 0.5) becomes (0,
    // 0) and gives the forward ray.
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    origin = glm::vec3(nearPoint) / nearPoint.w;
    direction = glm::normalize(glm::vec3(farPoint) / farPoint.w - origin);
}
