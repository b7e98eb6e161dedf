#include <gtest/gtest.h>

#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Application.h"

namespace {

// Stands in for the follow camera: moves the camera one unit along x every late update.
class DriftingController final : public Component {
public:
    void LateUpdate() override {
        Transform* t = GetTransform();
        t->SetPosition(t->Position() + glm::vec3(1, 0, 0));
    }
};

class VirtualCameraFixture : public ::testing::Test {
protected:
    static Application::Options TenthSecondFrames() {
        Application::Options o;
        o.fixedDeltaTime = 0.1f;
        return o;
    }
    void SetUp() override {
        cameraObject = GameObject::Create("Main Camera");
        camera = cameraObject->AddComponent<Camera>();
        camera->OrthographicSize = 5.0f;
    }
    CameraBrain* AddBrain() {
        CameraBrain* b = cameraObject->AddComponent<CameraBrain>();
        activations.clear();
        subscription = b->CameraActivatedObservable().Subscribe(
            [this](const CameraActivation& a) { activations.push_back(a); });
        return b;
    }
    VirtualCamera* MakeVirtual(const char* name, glm::vec3 position, float size, int priority = 10,
                               float yaw = 0.0f) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform()->SetPosition(position);
        o->GetTransform()->SetEulerAngles({0, yaw, 0});
        VirtualCamera* v = o->AddComponent<VirtualCamera>();
        v->OrthographicSize = size;
        v->Priority = priority;
        return v;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.Frame();
    }
    float X() const { return cameraObject->GetTransform()->Position().x; }

    Application app{TenthSecondFrames()};
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    std::vector<CameraActivation> activations;
    Rx::Disposable subscription;
};

TEST_F(VirtualCameraFixture, TheLiveCameraIsTheHighestPriorityThenTheLatestEnabled) {
    VirtualCamera* a = MakeVirtual("a", {}, 5, 10);
    VirtualCamera* b = MakeVirtual("b", {}, 5, 20);
    VirtualCamera* c = MakeVirtual("c", {}, 5, 20);
    EXPECT_EQ(VirtualCamera::SelectLive(), c) << "equal priorities: the later enabled";
    c->SetEnabled(false);
    EXPECT_EQ(VirtualCamera::SelectLive(), b);
    c->SetEnabled(true);
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ(VirtualCamera::SelectLive(), b) << "re-enabling makes it the latest";
    b->GetGameObject()->SetActive(false);
    EXPECT_EQ(VirtualCamera::SelectLive(), c) << "an inactive object does not count";
    c->Priority = 1;
    EXPECT_EQ(VirtualCamera::SelectLive(), a);
    a->SetEnabled(false);
    c->SetEnabled(false);
    EXPECT_EQ(VirtualCamera::SelectLive(), nullptr);
}

TEST_F(VirtualCameraFixture, AChangeOfLiveCameraBlendsOverOneSecondEasedInAndOut) {
    CameraBrain* brain = AddBrain();
    Frames(1);
    EXPECT_FALSE(brain->IsBlending());
    VirtualCamera* focus = MakeVirtual("focus", {10, 0, 0}, 15, 10, 90.0f);

    Frames(1);  // the switch is seen: the blend starts from what was on screen
    ASSERT_EQ(activations.size(), 1u);
    EXPECT_EQ(activations[0].Incoming, focus);
    EXPECT_EQ(activations[0].Outgoing, nullptr);
    EXPECT_EQ(brain->ActiveVirtualCamera(), focus);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_FLOAT_EQ(X(), 0.0f);

    Frames(2);  // 0.2 s: eased in, well behind a straight line (which would be at 2)
    const float eased = (1.0f - std::cos(0.2f * 3.14159265f)) / 2.0f;
    EXPECT_NEAR(X(), 10.0f * eased, 1e-3f);
    EXPECT_LT(X(), 1.0f);

    Frames(3);  // 0.5 s: half way in position, size and rotation
    EXPECT_NEAR(X(), 5.0f, 1e-3f);
    EXPECT_NEAR(camera->OrthographicSize, 10.0f, 1e-3f);
    EXPECT_NEAR(cameraObject->GetTransform()->EulerAngles().y, 45.0f, 1e-2f);
    EXPECT_TRUE(brain->IsBlending());

    Frames(5);  // 1 s: there
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(X(), 10.0f, 1e-4f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize, 15.0f);
    EXPECT_EQ(activations.size(), 1u);
}

TEST_F(VirtualCameraFixture, AFollowingVirtualCameraStandsAtItsTargetPlusTheOffset) {
    CameraBrain* brain = AddBrain();
    brain->DefaultBlendTime = 0.0f;
    GameObject* target = GameObject::Create("target");
    VirtualCamera* v = MakeVirtual("v", {100, 100, 100}, 8);
    v->Follow = target->GetTransform();
    v->FollowOffset = {0, 10, -10};
    target->GetTransform()->SetPosition({3, 0, 4});
    Frames(1);
    EXPECT_EQ(cameraObject->GetTransform()->Position(), glm::vec3(3, 10, -6));
    target->GetTransform()->SetPosition({-1, 0, 0});
    Frames(1);
    EXPECT_EQ(cameraObject->GetTransform()->Position(), glm::vec3(-1, 10, -10));
}

// A followed target that goes away (an animal taken, a thief caught) leaves the view where it
// last was; it does not drop to wherever the virtual camera's own object happens to stand.
TEST_F(VirtualCameraFixture, AFollowingVirtualCameraHoldsItsViewWhenTheTargetIsDestroyed) {
    CameraBrain* brain = AddBrain();
    brain->DefaultBlendTime = 0.0f;
    GameObject* target = GameObject::Create("target");
    target->GetTransform()->SetPosition({3, 0, 4});
    VirtualCamera* v = MakeVirtual("v", {0, 0, 0}, 8);
    v->Follow = target->GetTransform();
    v->FollowOffset = {0, 10, -10};
    Frames(1);
    ASSERT_EQ(cameraObject->GetTransform()->Position(), glm::vec3(3, 10, -6));
    Object::Destroy(target);
    Frames(2);
    EXPECT_EQ(v->State().Position, glm::vec3(3, 10, -6));
    EXPECT_EQ(cameraObject->GetTransform()->Position(), glm::vec3(3, 10, -6));

    // Switched off and on again without a target, it stands at its own place as authored.
    v->SetEnabled(false);
    v->SetEnabled(true);
    EXPECT_EQ(v->State().Position, glm::vec3(0, 0, 0));
}

// However the virtual camera goes away, the view blends back to the camera's own controller,
// which kept working underneath all along.
TEST_F(VirtualCameraFixture, WithoutALiveCameraTheViewBlendsBackToItsOwnController) {
    struct Case {
        const char* name;
        bool destroy;
        int seenAtFrame;  // destruction waits for the end of the frame, so it is seen one later
    };
    for (const Case& c : {Case{"disabled", false, 13}, Case{"destroyed", true, 14}}) {
        SCOPED_TRACE(c.name);
        app.GetWorld().DestroySceneObjects();
        app.GetWorld().FlushDestroyed();
        SetUp();
        cameraObject->AddComponent<DriftingController>();
        CameraBrain* brain = AddBrain();
        Frames(1);
        EXPECT_FLOAT_EQ(X(), 1.0f);

        VirtualCamera* focus = MakeVirtual("focus", {-50, 0, 0}, 5);
        Frames(11);  // one frame to switch, ten to blend
        EXPECT_FALSE(brain->IsBlending());
        EXPECT_FLOAT_EQ(X(), -50.0f);

        if (c.destroy)
            Object::Destroy(focus->GetGameObject());
        else
            focus->SetEnabled(false);
        Frames(c.seenAtFrame - 12);  // the hand-back starts from the focus view
        EXPECT_TRUE(brain->IsBlending());
        EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
        EXPECT_NEAR(X(), -50.0f, 1e-3f);

        Frames(5);  // half way to where the controller has the camera by now
        const float controllerX = float(c.seenAtFrame + 5);
        EXPECT_NEAR(X(), (-50.0f + controllerX) / 2.0f, 1e-3f);

        Frames(5);
        EXPECT_FALSE(brain->IsBlending());
        EXPECT_FLOAT_EQ(X(), float(c.seenAtFrame + 10));
        Frames(1);
        EXPECT_FLOAT_EQ(X(), float(c.seenAtFrame + 11))
            << "the controller has the camera to itself again";
        ASSERT_EQ(activations.size(), 2u);
        EXPECT_EQ(activations[1].Incoming, nullptr) << "the controller's turn is announced too";
    }
}

TEST_F(VirtualCameraFixture, ASwitchInTheMiddleOfABlendStartsFromTheViewOnScreen) {
    CameraBrain* brain = AddBrain();
    Frames(1);
    VirtualCamera* first = MakeVirtual("first", {10, 0, 0}, 5);
    Frames(6);  // half way to the first
    ASSERT_NEAR(X(), 5.0f, 1e-3f);
    MakeVirtual("second", {5, 0, 20}, 5);
    first->SetEnabled(false);
    Frames(1);
    EXPECT_NEAR(X(), 5.0f, 1e-3f) << "no jump at the switch";
    EXPECT_EQ(activations.size(), 2u);
    EXPECT_EQ(activations[1].Outgoing, first);
    Frames(5);
    EXPECT_NEAR(cameraObject->GetTransform()->Position().z, 10.0f, 1e-3f);
    Frames(5);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_NEAR(cameraObject->GetTransform()->Position().z, 20.0f, 1e-4f);
}

}  // namespace
