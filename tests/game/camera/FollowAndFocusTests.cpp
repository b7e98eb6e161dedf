/*
 * Checks the follow controller and the pair of focus cameras on small hand-built rigs with a fixed
 * frame time, so positions can be worked out frame by frame. FollowCamera drives a controller
 * alone and measures how it closes the gap to its target. FocusCameras adds the brain, two virtual
 * cameras and an overlay camera, and checks which camera of the pair is switched on, how the view
 * blends and that the overlay's zoom keeps up with the main one.
 */
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Application.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraFixture.h"
#include "game/camera/SecondaryVirtualCameraSync.h"
#include "game/camera/VirtualFocusCamera.h"

using CameraTest::Make;

namespace {

class FollowCamera : public ::testing::Test {
protected:
    // Both positions are set before Make activates the object, because the controller takes its
    // offset from them on creation. Moving the target afterwards opens a gap; moving it before
    // would only change the offset.
    CameraController* MakeController(glm::vec3 cameraAt, glm::vec3 targetAt, float speed = 5.0f) {
        target = GameObject::Create("Player")->GetTransform();
        target->SetPosition(targetAt);
        return Make<CameraController>("Main Camera", [&](CameraController& c) {
            c.GetTransform()->SetPosition(cameraAt);
            c.TargetFollow = target;
            c.TransitionSpeed = speed;
        });
    }
    Application app{CameraTest::FramesOf(0.02f)};
    Transform* target = nullptr;
};

TEST_F(FollowCamera, TheOffsetOnCreationIsWhereTheCameraStandsFromTheTarget) {
    CameraController* c = MakeController({-14, 20, -14}, {1, 0, 2});
    EXPECT_EQ(CameraController::Instance(), c);
    // Camera minus target: (-14, 20, -14) less (1, 0, 2) gives (-15, 20, -16).
    EXPECT_EQ(c->Offset, glm::vec3(-15, 20, -16));
    // A different value goes in first, so that ResetOffset has something to undo.
    c->Offset = {0, 5, 0};
    c->ResetOffset();
    EXPECT_EQ(c->Offset, glm::vec3(-15, 20, -16));
    Object::Destroy(c->GetGameObject());
    // Destruction is given a frame to take effect before the instance is expected to be gone.
    app.Frame();
    EXPECT_EQ(CameraController::Instance(), nullptr);
}

TEST_F(FollowCamera, EachFrameClosesTheFrameTimeTimesTheSpeedOfTheGap) {
    CameraController* c = MakeController({0, 10, 0}, {0, 0, 0});
    target->SetPosition({10, 0, 0});  // the camera should end up at (10, 10, 0)
    float gap = 10.0f;
    for (int frame = 1; frame <= 5; ++frame) {
        app.Frame();
        const float now = 10.0f - c->GetTransform()->Position().x;
        // Each frame is measured against the gap left by the one before: 10, 9, 8.1, 7.29 and so
        // on, never quite reaching 0.
        EXPECT_NEAR(now, gap * 0.9f, 1e-4f) << "frame " << frame;  // 0.02 s * 5 = 10 %
        gap = now;
    }
    EXPECT_FLOAT_EQ(c->GetTransform()->Position().y, 10.0f);
}

TEST_F(FollowCamera, ALongFrameLandsOnTheTargetAndNeverOvershoots) {
    // One second at speed 5 would be five times the gap, so the share has to stop at the whole of
    // it. The camera then stands at the target plus its offset, (4, 0, -3) plus (0, 10, 0).
    app.SetFixedDeltaTime(1.0f);
    CameraController* c = MakeController({0, 10, 0}, {0, 0, 0});
    target->SetPosition({4, 0, -3});
    app.Frame();
    EXPECT_EQ(c->GetTransform()->Position(), glm::vec3(4, 10, -3));
}

// The main camera as the scene builds it: follow controller, brain, zoom sync and the pair of
// focus cameras beside it.
class FocusCameras : public ::testing::Test {
protected:
    void SetUp() override {
        player = GameObject::Create("Player")->GetTransform();
        secondary = GameObject::Create("Overlay Camera")->AddComponent<Camera>();
        // Differs from the main camera's 12, so that the copy made on creation can be seen.
        secondary->OrthographicSize = 1.0f;
        main = Make<CameraController>("Main Camera", [&](CameraController& c) {
            GameObject* o = c.GetGameObject();
            o->GetTransform()->SetPosition({0, 10, -10});
            o->AddComponent<Camera>()->OrthographicSize = 12.0f;
            c.TargetFollow = player;
            o->AddComponent<CameraBrain>();
            o->AddComponent<SecondaryVirtualCameraSync>()->secondaryCamera = secondary;
        });
        focus = Make<VirtualFocusCamera>("Focus Cameras", [&](VirtualFocusCamera& f) {
            f.vCam1 = GameObject::Create("vCam1", f.GetTransform())->AddComponent<VirtualCamera>();
            f.vCam2 = GameObject::Create("vCam2", f.GetTransform())->AddComponent<VirtualCamera>();
            // The same offset the main camera has from the player at the origin, so a swing to the
            // point of interest changes x alone, from 0 to 20.
            f.vCam1->FollowOffset = f.vCam2->FollowOffset = {0, 10, -10};
        });
        poi = GameObject::Create("Point of interest")->GetTransform();
        poi->SetPosition({20, 0, 0});
    }
    glm::vec3 CameraAt() const { return main->GetTransform()->Position(); }
    float MainSize() const { return main->GetComponent<Camera>()->OrthographicSize; }

    Application app{CameraTest::FramesOf(0.1f)};
    Transform* player = nullptr;
    Transform* poi = nullptr;
    Camera* secondary = nullptr;
    CameraController* main = nullptr;
    VirtualFocusCamera* focus = nullptr;
};

TEST_F(FocusCameras, ConsecutiveFocusesTakeTurnsAndASizeOfZeroTakesTheDefault) {
    EXPECT_FALSE(focus->vCam1->Enabled()) << "both wait switched off";
    EXPECT_FALSE(focus->vCam2->Enabled());
    EXPECT_FLOAT_EQ(secondary->OrthographicSize, 12.0f) << "copied once on creation";
    struct Step {
        float size;
        VirtualCamera* expected;
        float expectedSize;
    };
    VirtualCamera* one = focus->vCam1.Get();
    VirtualCamera* two = focus->vCam2.Get();
    // Zero and a negative size both fall back to the default of 10. The turns go one, two, one,
    // each switching the other camera off.
    for (const Step& s : {Step{6.0f, one, 6.0f}, Step{0.0f, two, 10.0f}, Step{-3.0f, one, 10.0f}}) {
        focus->SetFocusTarget(poi, s.size);
        VirtualCamera* other = s.expected == one ? two : one;
        EXPECT_TRUE(s.expected->Enabled());
        EXPECT_FALSE(other->Enabled());
        EXPECT_EQ(s.expected->Follow.Get(), poi);
        EXPECT_FLOAT_EQ(s.expected->OrthographicSize, s.expectedSize);
    }
    focus->defaultOrthoSize = 7.0f;
    // The fourth focus, so it is the second camera's turn again; leaving the size out also takes
    // the default, here the changed one.
    focus->SetFocusTarget(poi);
    EXPECT_TRUE(two->Enabled());
    EXPECT_FLOAT_EQ(two->OrthographicSize, 7.0f);
    focus->StopFocus();
    EXPECT_FALSE(one->Enabled());
    EXPECT_FALSE(two->Enabled());
}

TEST_F(FocusCameras, AFocusSwingsTheViewThereAndStoppingBringsItBackToThePlayer) {
    // A frame without a focus comes first, so the blend sets out from the follow view with x at 0
    // and size 12.
    app.Frame();
    focus->SetFocusTarget(poi, 6.0f);
    app.Frame();  // the switch
    // The blend takes ten frames of 0.1 s after the one that notices the switch. Five of them give
    // the midpoint: x at 10 between 0 and 20, size 9 between 12 and 6.
    for (int i = 0; i < 5; ++i) app.Frame();
    // Half way in position and zoom, and the overlay camera zooms with the main one.
    EXPECT_NEAR(CameraAt().x, 10.0f, 1e-3f);
    EXPECT_NEAR(MainSize(), 9.0f, 1e-3f);
    EXPECT_FLOAT_EQ(secondary->OrthographicSize, MainSize());
    for (int i = 0; i < 5; ++i) app.Frame();
    EXPECT_NEAR(CameraAt().x, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(secondary->OrthographicSize, 6.0f);

    focus->StopFocus();
    // One frame for the switch and ten for the blend back, with one to spare for the last sync.
    for (int i = 0; i < 12; ++i) app.Frame();
    EXPECT_NEAR(CameraAt().x, 0.0f, 1e-3f);
    EXPECT_NEAR(CameraAt().z, -10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(MainSize(), 12.0f);
    EXPECT_FLOAT_EQ(secondary->OrthographicSize, 12.0f) << "the hand-back is synced too";
    EXPECT_FALSE(main->GetComponent<SecondaryVirtualCameraSync>()->Enabled())
        << "asleep between blends";
}

}  // namespace
