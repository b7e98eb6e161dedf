#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/json/JsonTraits.h"
#include "engine/render/Frustum.h"

enum class CameraProjection { Orthographic, Perspective };
enum class CameraClearFlags { SolidColor, DepthOnly, Nothing };

template <>
struct Json::EnumNames<CameraProjection> {
    static constexpr Json::EnumEntry<CameraProjection> Entries[] = {
        {CameraProjection::Orthographic, "Orthographic"},
        {CameraProjection::Perspective, "Perspective"}};
};
template <>
struct Json::EnumNames<CameraClearFlags> {
    static constexpr Json::EnumEntry<CameraClearFlags> Entries[] = {
        {CameraClearFlags::SolidColor, "SolidColor"},
        {CameraClearFlags::DepthOnly, "DepthOnly"},
        {CameraClearFlags::Nothing, "Nothing"}};
};

// A view of the scene from its object's transform, looking along the object's forward (+z) with
// its right (+x) to the right of the screen. Enabled cameras render in ascending Depth, so an
// overlay camera with a higher depth and DepthOnly draws over the main view.
class Camera final : public Component {
public:
    Camera() = default;
    ~Camera() override;

    CameraProjection Projection = CameraProjection::Orthographic;
    float OrthographicSize = 5.0f;  // half the view height in world units
    float FieldOfView = 60.0f;      // vertical, degrees
    float NearClip = 0.3f;
    float FarClip = 1000.0f;
    ::Color BackgroundColor = ::Color::FromRgb(0x314D79);
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    float Depth = 0.0f;
    int CullingMask = -1;  // bit n set: objects on layer n are drawn

    template <class A>
    void Describe(A& a) {
        a("projection", Projection);
        a("orthographicSize", OrthographicSize);
        a("fieldOfView", FieldOfView);
        a("nearClip", NearClip);
        a("farClip", FarClip);
        a("backgroundColor", BackgroundColor);
        a("clearFlags", ClearFlags);
        a("depth", Depth);
        a("cullingMask", CullingMask);
    }

    // The camera tagged "MainCamera", else the enabled camera with the lowest depth; null if none.
    static Camera* Main();
    // The camera whose picture is on the screen: the last to draw among those that clear it with
    // a colour (an overhead map over the follow view), else Main. World-space interface goes
    // through it, so world labels sit on the scene that shows.
    static Camera* Shown();
    // Enabled cameras of active objects in the current world, in ascending depth.
    static std::vector<Camera*> AllCameras();

    // Width over height of what the camera draws into; the render system keeps it in step with
    // the window. Game code that culls or projects before the first frame gets 16:9.
    float Aspect() const { return aspect; }
    void SetAspect(float value);

    glm::mat4 ViewMatrix() const;
    glm::mat4 ProjectionMatrix() const;
    glm::mat4 ViewProjectionMatrix() const { return ProjectionMatrix() * ViewMatrix(); }
    Frustum GetFrustum() const { return Frustum::FromMatrix(ViewProjectionMatrix()); }
    bool IsVisible(const BoundingSphere& worldSphere) const {
        return GetFrustum().Intersects(worldSphere);
    }
    bool SeesLayer(int layer) const {
        return layer >= 0 && layer < 32 && (uint32_t(CullingMask) & (1u << uint32_t(layer))) != 0;
    }

    // x and y in 0..1 from the bottom-left of the view, z the distance in front of the camera.
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    // The ray through a viewport point (0..1 from the bottom-left), starting on the near plane.
    void ViewportPointToRay(const glm::vec2& viewport, glm::vec3& origin,
                            glm::vec3& direction) const;

    void OnEnable() override;
    void OnDisable() override;

private:
    static std::vector<Camera*>& Enabled();
    void Unregister();

    float aspect = 16.0f / 9.0f;
    PerInstance<bool> registered;
};
