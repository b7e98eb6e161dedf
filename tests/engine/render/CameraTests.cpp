/*
 * Checks a camera's geometry and selection rules against values worked out by hand. Most of the
 * geometry uses an orthographic camera looking straight down, so world x and z map directly to
 * screen x and y; one test repeats it in perspective. The remaining tests cover which camera
 * counts as the main one, the order of the camera list, layer masks and refused aspect ratios.
 * Objects are created without naming a world, relying on the fixture's world being alive.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace {

class CameraFixture : public ::testing::Test {
protected:
    // Ten units above the origin looking straight down: +x to the right of the screen, +z up it.
    Camera* TopDown(float size = 5.0f) {
        GameObject* o = GameObject::Create("Camera");
        o->GetTransform()->SetPosition({0, 10, 0});
        // The pitch of 90 degrees turns forward from +z to -y and the camera's up from +y to +z.
        o->GetTransform()->SetEulerAngles({90, 0, 0});
        Camera* c = o->AddComponent<Camera>();
        c->OrthographicSize = size;
        c->SetAspect(16.0f / 9.0f);
        return c;
    }
    World world;
};

TEST_F(CameraFixture, OrthographicVisibilityFollowsTheViewVolume) {
    Camera* camera = TopDown();
    // OrthographicSize is half the view's height, so half the width is 5 * 16 / 9, about 8.89.
    const float halfWidth = 5.0f * 16.0f / 9.0f;
    struct Case {
        const char* name;
        BoundingSphere sphere;
        bool visible;
    };
    // The edge cases turn on the radius: at z = 5.6 a sphere of 0.5 reaches down to 5.1, outside
    // the limit of 5, while at z = -5.4 it reaches -4.9 and is partly in view.
    for (const Case& c : {
             Case{"centre", {{0, 0, 0}, 0.5f}, true},
             Case{"far right", {{12, 0, 0}, 0.5f}, false},
             Case{"overlapping the right edge", {{halfWidth + 0.4f, 0, 0}, 0.5f}, true},
             Case{"just past the top edge", {{0, 0, 5.6f}, 0.5f}, false},
             Case{"just inside the bottom edge", {{0, 0, -5.4f}, 0.5f}, true},
             Case{"behind the camera", {{0, 20, 0}, 0.5f}, false},
             Case{"beyond the far plane", {{0, -2000, 0}, 1.0f}, false},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(camera->IsVisible(c.sphere), c.visible);
    }
}

TEST_F(CameraFixture, ProjectsWorldPointsWithTheCamerasRightOnTheRight) {
    Camera* camera = TopDown();
    const float halfWidth = 5.0f * 16.0f / 9.0f;
    // Half of the half width lands at 0.5 + 0.5 / 2 = 0.75. The z result is the distance along the
    // view, here the camera's height of 10, not a normalised depth.
    glm::vec3 right = camera->WorldToViewportPoint({halfWidth / 2.0f, 0, 0});
    EXPECT_NEAR(right.x, 0.75f, 1e-5f);
    EXPECT_NEAR(right.y, 0.5f, 1e-5f);
    EXPECT_NEAR(right.z, 10.0f, 1e-4f);
    glm::vec3 up = camera->WorldToViewportPoint({0, 0, 2.5f});
    EXPECT_NEAR(up.x, 0.5f, 1e-5f);
    EXPECT_NEAR(up.y, 0.75f, 1e-5f);

    glm::vec3 origin, direction;
    // Viewport y of 0.25 lies a quarter of the way up a view 10 units tall, so z = -5 + 2.5 =
    // -2.5. The ray starts on the near plane, not at the camera.
    camera->ViewportPointToRay({0.75f, 0.25f}, origin, direction);
    EXPECT_NEAR(origin.x, halfWidth / 2.0f, 1e-4f);
    EXPECT_NEAR(origin.z, -2.5f, 1e-4f);
    EXPECT_NEAR(origin.y, 10.0f - camera->NearClip, 1e-4f);
    EXPECT_NEAR(direction.y, -1.0f, 1e-5f);

    // A wider window shows more: the same point moves towards the middle.
    camera->SetAspect(2.0f);
    // With aspect 2 the half width is 10, giving 0.5 + 5 / 20 = 0.75; at 16:9 the point was at
    // about 0.78.
    EXPECT_NEAR(camera->WorldToViewportPoint({5.0f, 0, 0}).x, 0.75f, 1e-5f);
}

TEST_F(CameraFixture, PerspectiveProjectsByFieldOfView) {
    Camera* camera = GameObject::Create("Eye")->AddComponent<Camera>();
    camera->Projection = CameraProjection::Perspective;
    camera->FieldOfView = 90.0f;
    camera->SetAspect(1.0f);
    // At 90 degrees and aspect 1 the half extent equals the depth: x = 1 at depth 1 is the right
    // edge, and y = 2 at depth 4 gives 0.5 + 2 / 8 = 0.75.
    EXPECT_NEAR(camera->WorldToViewportPoint({1, 0, 1}).x, 1.0f, 1e-5f);
    EXPECT_NEAR(camera->WorldToViewportPoint({-0.5f, 0, 1}).x, 0.25f, 1e-5f);
    EXPECT_NEAR(camera->WorldToViewportPoint({0, 2, 4}).y, 0.75f, 1e-5f);
    EXPECT_TRUE(camera->IsVisible({{0, 0, 10}, 0.1f}));
    EXPECT_FALSE(camera->IsVisible({{0, 0, -10}, 0.1f}));
    EXPECT_FALSE(camera->IsVisible({{12, 0, 10}, 0.5f}));
}

TEST_F(CameraFixture, MainIsTheTaggedCameraElseTheLowestDepth) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* overlay = TopDown();
    overlay->Depth = 5.0f;
    Camera* map = TopDown();
    map->Depth = -1.0f;
    EXPECT_EQ(Camera::Main(), map);
    Camera* main = TopDown();
    main->GetGameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), main);
    std::vector<Camera*> ordered = Camera::AllCameras();
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0], map);
    // The tag decides Main but not the order: the list runs by ascending depth, and main's default
    // depth falls between -1 and 5.
    EXPECT_EQ(ordered[1], main);
    EXPECT_EQ(ordered[2], overlay);
    // Disabling the component and deactivating the object both take a camera off the list, so even
    // the tagged one gives way to the lowest depth left.
    map->SetEnabled(false);
    main->GetGameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), overlay);
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
}

TEST_F(CameraFixture, CullingMaskSelectsLayersAndBadAspectsAreRefused) {
    Camera* camera = TopDown();
    EXPECT_TRUE(camera->SeesLayer(0));
    EXPECT_TRUE(camera->SeesLayer(31));
    camera->CullingMask = 1 << 5;
    EXPECT_TRUE(camera->SeesLayer(5));
    EXPECT_FALSE(camera->SeesLayer(0));
    // The mask has no bit for layer 40, and shifting a 32-bit int that far is undefined in C++, so
    // the answer must come from a range check.
    EXPECT_FALSE(camera->SeesLayer(40));
    Log::Capture log;
    camera->SetAspect(0.0f);
    camera->SetAspect(-3.0f);
    // A refused aspect leaves the earlier value in place and logs one line per call.
    EXPECT_FLOAT_EQ(camera->Aspect(), 16.0f / 9.0f);
    EXPECT_EQ(log.Lines().size(), 2u);
}

}  // namespace
