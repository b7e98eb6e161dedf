/*
 * Steps small scene components through simulated frames and checks the rotations, render queues
 * and mesh data they produce. The fixture's application advances half a second per frame unless a
 * test passes its own step, so expected angles follow from counting frames. Rotations are compared
 * as quaternions through Misalignment, because Euler angles read back can differ for one and the
 * same pose. Components that do their work on starting, such as the mask and the field of view
 * fan, need a frame after being made before their results can be checked.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Application.h"
#include "game/camera/AutoRotate.h"
#include "game/camera/CameraFixture.h"
#include "game/camera/FOVMeshCreator.h"
#include "game/camera/FacingScreenCanvas.h"
#include "game/camera/Mask3D.h"

using CameraTest::Make;

namespace {

// Gives 0 for equal rotations and grows to 1 at half a turn apart, being 1 - |cos(angle / 2)|. The
// absolute value makes a quaternion and its negation count as equal. Rotations 120 degrees apart
// give 1 - cos(60) = 0.5.
float Misalignment(const glm::quat& a, const glm::quat& b) {
    return 1.0f - std::abs(glm::dot(a, b));
}

class SceneHelpers : public ::testing::Test {
protected:
    Application app{CameraTest::FramesOf(0.5f)};
};

TEST_F(SceneHelpers, ACanvasFacesTheCameraAndOnlyAnUpdatingOneKeepsDoingSoUnderATurningParent) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->GetTransform()->SetEulerAngles({45, 45, 0});
    cameraObject->AddComponent<Camera>();
    const glm::quat view = cameraObject->GetTransform()->Rotation();

    for (bool update : {true, false}) {
        SCOPED_TRACE(update ? "updating" : "set once");
        Transform* site = GameObject::Create("Site")->GetTransform();
        FacingScreenCanvas* canvas = Make<FacingScreenCanvas>(
            "Price tag", [&](FacingScreenCanvas& c) { c.update = update; }, site);
        EXPECT_LT(Misalignment(canvas->GetTransform()->Rotation(), view), 1e-6f);
        // A canvas that is set once faces the camera and then disables itself, so later frames
        // leave it alone.
        EXPECT_EQ(canvas->Enabled(), update);

        // Turning the parent carries the canvas 120 degrees away from the view, a misalignment of
        // 0.5. The updating canvas has to undo that within the next frame, while the other one
        // keeps it and so lands well above 0.1.
        site->SetEulerAngles({0, 120, 0});
        app.Frame();
        const float off = Misalignment(canvas->GetTransform()->Rotation(), view);
        if (update)
            EXPECT_LT(off, 1e-6f);
        else
            EXPECT_GT(off, 0.1f);
    }
}

// Built where no camera exists (a template made headless), a canvas has nothing to face: it
// keeps the turn it was authored with, every frame too.
TEST_F(SceneHelpers, WithoutACameraAnUpdatingCanvasKeepsItsOwnRotation) {
    FacingScreenCanvas* canvas = Make<FacingScreenCanvas>("Price tag", [](FacingScreenCanvas& c) {
        c.update = true;
        c.GetTransform()->SetEulerAngles({0, 30, 0});
    });
    const glm::quat authored = canvas->GetTransform()->Rotation();
    app.Frame();
    app.Frame();
    EXPECT_LT(Misalignment(canvas->GetTransform()->Rotation(), authored), 1e-6f);
}

TEST_F(SceneHelpers, AutoRotateTurnsOneAxisAndLeavesTheOtherTwo) {
    struct Case {
        const char* name;
        RotateAxis axis;
        float speed;
        glm::vec3 start;
        glm::vec3 afterTwoSeconds;
    };
    for (const Case& c : {
             // Four frames of half a second make two seconds, so 30 degrees per second gives 60,
             // -45 gives -90 and 50 gives 100. The other two angles keep their starting values.
             Case{"z, the default", RotateAxis::Z, 30.0f, {10, 20, 0}, {10, 20, 60}},
             Case{"y backwards", RotateAxis::Y, -45.0f, {0, 0, 15}, {0, -90, 15}},
             // Straight up and over: read back as Euler angles this pose would look like (80, 180,
             // 180).
             Case{"x past the top", RotateAxis::X, 50.0f, {0, 30, 0}, {100, 30, 0}},
         }) {
        SCOPED_TRACE(c.name);
        AutoRotate* r = Make<AutoRotate>("Windmill", [&](AutoRotate& a) {
            a.Axis = c.axis;
            a.Speed = c.speed;
            a.GetTransform()->SetLocalEulerAngles(c.start);
        });
        for (int i = 0; i < 4; ++i) app.Frame();
        EXPECT_FLOAT_EQ(r->NewValue(), c.speed * 2.0f);
        const glm::quat expected = Transform::EulerToQuat(c.afterTwoSeconds);
        EXPECT_LT(Misalignment(r->GetTransform()->LocalRotation(), expected), 1e-5f);
        Object::Destroy(r->GetGameObject());
    }
    // Every case above sets the axis itself, so the default is read from a fresh component.
    EXPECT_EQ(AutoRotate().Axis, RotateAxis::Z);
}

// An idle zoo is left running for days: a decoration must keep turning smoothly, not stall
// once the accumulated angle grows too large for small steps to register.
TEST_F(SceneHelpers, AutoRotateKeepsTurningAfterManyHours) {
    AutoRotate* r = Make<AutoRotate>("Windmill", [](AutoRotate& a) { a.Speed = 30.0f; });
    // One frame of 360000 seconds at 30 degrees per second adds 10,800,000 degrees. Floats of that
    // size are a whole degree apart, so a plain float sum would lose the half-degree steps that
    // follow.
    app.Frame(100.0f * 3600.0f);
    const glm::quat before = r->GetTransform()->LocalRotation();
    for (int i = 0; i < 10; ++i) app.Frame(1.0f / 60.0f);
    // Taking out the earlier rotation leaves the turn of the last ten frames alone: 10 * 30 / 60 =
    // 5 degrees.
    const glm::quat turned = r->GetTransform()->LocalRotation() * glm::inverse(before);
    EXPECT_NEAR(glm::degrees(glm::angle(turned)), 5.0f, 0.01f);
}

TEST_F(SceneHelpers, MasksDrawLateAndTheRestKeepTheirQueue) {
    MeshRenderer* masked = GameObject::Create("Water")->AddComponent<MeshRenderer>();
    MeshRenderer* other = GameObject::Create("Rock")->AddComponent<MeshRenderer>();
    GameObject* gone = GameObject::Create("Gone");
    Ref<MeshRenderer> dead = gone->AddComponent<MeshRenderer>();
    Object::Destroy(gone);
    app.Frame();
    // The list mixes a live renderer, one whose object is already destroyed and a null. The mask
    // has to pass over the last two and still reach the first.
    Make<Mask3D>("Mask", [&](Mask3D& m) { m.renderers = {masked, dead, nullptr}; });
    EXPECT_EQ(masked->RenderQueue, 2000) << "not before it starts";
    app.Frame();
    EXPECT_EQ(masked->RenderQueue, 3002);
    EXPECT_EQ(other->RenderQueue, 2000);
}

TEST_F(SceneHelpers, TheFieldOfViewFanOpensSymmetricallyAboutForward) {
    FOVMeshCreator* fov = Make<FOVMeshCreator>("Guard view", [](FOVMeshCreator& f) {
        f.Radius = 2.0f;
        f.angle = 45.0f;
        f.segments = 2.0f;
    });
    app.Frame();  // starts: a renderer with the fan
    ASSERT_NE(fov->Renderer(), nullptr);
    fov->BuildMesh();
    EXPECT_FLOAT_EQ(fov->ActualAngle(), 45.0f);
    EXPECT_FLOAT_EQ(fov->SegmentAngle(), 45.0f);

    // The fan's outer corners lie at 45 and 135 degrees on a circle of radius 2, where |x| and z
    // are both 2 * sqrt(0.5), about 1.414. Forward is +z, at 90 degrees.
    const float d = 2.0f * std::sqrt(0.5f);
    const glm::vec3 expected[] = {{0, 0, 0}, {d, 0, d}, {0, 0, 2},    // 45..90 degrees
                                  {0, 0, 0}, {0, 0, 2}, {-d, 0, d}};  // 90..135
    // Segments share no vertices: each brings its own center and two rim points, so two segments
    // make six.
    ASSERT_EQ(fov->Vertices().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(glm::length(fov->Vertices()[i] - expected[i]), 0.0f, 1e-5f);
        EXPECT_EQ(fov->Normals()[i], glm::vec3(0, 1, 0));
        EXPECT_EQ(fov->Uvs()[i], glm::vec2(fov->Vertices()[i].x, fov->Vertices()[i].z));
    }
    // Each triangle names its third vertex before its second. The order sets the winding, so it
    // matters as much as the set of indices.
    EXPECT_EQ(fov->Triangles(), (std::vector<int>{0, 2, 1, 3, 5, 4}));

    // The renderer draws the same triangles: its fan, vertex for vertex in triangle order.
    const MeshData drawn = MeshGenerator::Build(fov->Renderer()->Shape);
    ASSERT_EQ(drawn.Vertices.size(), fov->Triangles().size());
    for (size_t i = 0; i < drawn.Vertices.size(); ++i)
        EXPECT_NEAR(
            glm::length(drawn.Vertices[i].Position - fov->Vertices()[size_t(fov->Triangles()[i])]),
            0.0f, 1e-5f);

    // With no segments there is nothing to divide the angle into, and the build must end with
    // empty arrays.
    fov->segments = 0.0f;
    fov->BuildMesh();
    EXPECT_TRUE(fov->Vertices().empty()) << "a rebuild clears the arrays";
}

}  // namespace
