/*
 * Checks that a world space canvas with FaceCamera set matches the main camera's rotation after a
 * frame, however its parent is turned, while one without the flag does not.
 */
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

namespace {

TEST(CanvasFaceCamera, AWorldLabelTurnsToTheMainCameraEveryFrame) {
    Application app;
    GameObject* eye = GameObject::Create("Camera");
    eye->SetTag("MainCamera");
    eye->GetTransform()->SetEulerAngles({45, 45, 0});
    eye->AddComponent<Camera>();

    GameObject* parent = GameObject::Create("Site");
    parent->GetTransform()->SetEulerAngles({0, 120, 0});
    auto label = [&](bool face, CanvasRenderMode mode) {
        GameObject* o = GameObject::Create("Label", parent->GetTransform());
        Canvas* canvas = o->AddComponent<Canvas>();
        canvas->RenderMode = mode;
        canvas->FaceCamera = face;
        return o->GetTransform();
    };
    Transform* facing = label(true, CanvasRenderMode::WorldSpace);
    Transform* still = label(false, CanvasRenderMode::WorldSpace);
    app.Frame();
    // A quaternion and its negative are the same rotation, hence the absolute value. Above 0.9999
    // means less than about 1.6 degrees apart, and below 0.99 means more than about 16.
    EXPECT_GT(std::abs(glm::dot(facing->Rotation(), eye->GetTransform()->Rotation())), 0.9999f);
    EXPECT_LT(std::abs(glm::dot(still->Rotation(), eye->GetTransform()->Rotation())), 0.99f);

    // The parent turning does not turn it away.
    parent->GetTransform()->SetEulerAngles({0, -60, 0});
    // Facing is brought up to date by the frame, so one has to run after the parent turns.
    app.Frame();
    EXPECT_GT(std::abs(glm::dot(facing->Rotation(), eye->GetTransform()->Rotation())), 0.9999f);
}

}  // namespace
