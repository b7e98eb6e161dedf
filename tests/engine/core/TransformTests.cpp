/*
 * Checks how a Transform turns local poses into world poses and back, and how reparenting,
 * activity and sibling order behave in the hierarchy. Tests build small trees through Make(),
 * change a pose or a parent, and compare the results with values worked out by hand, within a
 * small tolerance. The Euler tests need no Application, since they call static conversions. Angles
 * are in degrees and forward is +Z.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/runtime/Application.h"

namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class TransformTest : public ::testing::Test {
protected:
    Application app;
    Transform* Make(const char* name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent)->GetTransform();
    }
};

TEST_F(TransformTest, WorldPoseComposesParentPositionRotationAndScale) {
    Transform* parent = Make("parent");
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale(glm::vec3(2));
    Transform* child = Make("child", parent);
    child->SetLocalPosition({0, 0, 1});
    // Yaw 90 turns forward (+Z) into +X; the parent's scale doubles the offset.
    ExpectNear(child->Position(), {12, 0, 0});
    ExpectNear(child->Forward(), {1, 0, 0});
    ExpectNear(child->LossyScale(), glm::vec3(2));

    child->SetPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0). The yaw leaves Y alone and the parent's scale
    // of 2 halves it to 2.5.
    ExpectNear(child->LocalPosition(), {0, 2.5f, 0});
    ExpectNear(parent->InverseTransformPoint(child->Position()), child->LocalPosition());
}

TEST_F(TransformTest, MovingTheParentMovesCachedChildren) {
    Transform* parent = Make("parent");
    Transform* child = Make("child", parent);
    Transform* grandchild = Make("grandchild", child);
    grandchild->SetLocalPosition({1, 0, 0});
    // Reading the position before the move gives a cached world pose the chance to be filled, so
    // the check after the move would catch a stale one two levels down.
    ExpectNear(grandchild->Position(), {1, 0, 0});
    parent->SetPosition({0, 3, 0});
    ExpectNear(grandchild->Position(), {1, 3, 0});
}

TEST_F(TransformTest, SetParentKeepsOrResetsTheWorldPose) {
    Transform* parent = Make("parent");
    parent->SetPosition({5, 0, 0});
    parent->SetEulerAngles({0, 180, 0});
    Transform* kept = Make("kept");
    kept->SetPosition({1, 2, 3});
    kept->SetParent(parent, true);
    ExpectNear(kept->Position(), {1, 2, 3});
    EXPECT_EQ(kept->Parent(), parent);

    Transform* local = Make("local");
    local->SetLocalPosition({1, 0, 0});
    local->SetParent(parent, false);
    ExpectNear(local->LocalPosition(), {1, 0, 0});
    // A yaw of 180 turns the local +X into -X, so the child stands at 5 - 1 = 4.
    ExpectNear(local->Position(), {4, 0, 0});

    local->SetParent(nullptr, true);
    ExpectNear(local->Position(), {4, 0, 0});
    // Just "kept" is left, as "local" has moved back to the root with its world position
    // unchanged.
    EXPECT_EQ(parent->ChildCount(), 1);
}

TEST_F(TransformTest, RefusesCycles) {
    Transform* a = Make("a");
    Transform* b = Make("b", a);
    // Neither an object itself nor one of its descendants may become its parent. Both calls must
    // leave the tree as it was, since a loop would make any walk up to the root endless.
    b->SetParent(b);
    a->SetParent(b);
    EXPECT_EQ(a->Parent(), nullptr);
    EXPECT_EQ(b->Parent(), a);
}

TEST_F(TransformTest, ReparentingUnderAnInactiveParentDisablesTheChild) {
    Transform* off = Make("off");
    off->GetGameObject()->SetActive(false);
    Transform* child = Make("child");
    child->SetParent(off);
    EXPECT_FALSE(child->GetGameObject()->ActiveInHierarchy());
    child->SetParent(nullptr);
    // Its own switch was never touched, so leaving the inactive parent is enough to make it active
    // again.
    EXPECT_TRUE(child->GetGameObject()->ActiveInHierarchy());
}

TEST_F(TransformTest, FindAndSiblingOrder) {
    Transform* root = Make("root");
    Transform* body = Make("Body", root);
    Transform* head = Make("Head", body);
    Make("Tail", root);
    EXPECT_EQ(root->Find("Body/Head"), head);
    EXPECT_EQ(root->Find("Body/Nose"), nullptr);
    // Body was at index 0 with Tail behind it, so moving it to the end puts it at 1.
    body->SetAsLastSibling();
    EXPECT_EQ(root->GetChild(1), body);
    EXPECT_EQ(body->GetSiblingIndex(), 1);
}

struct EulerCase {
    const char* name;
    glm::vec3 degrees;
};

class EulerRoundTrip : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRoundTrip, QuaternionGivesTheSameAnglesBack) {
    glm::vec3 in = GetParam().degrees;
    glm::quat q = Transform::EulerToQuat(in);
    glm::quat back = Transform::EulerToQuat(Transform::QuatToEuler(q));
    // Compares rotations, not angles, because different angles can describe the same rotation,
    // above all at a pitch of 90. The absolute value is needed since q and -q are the same
    // rotation too.
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, EulerRoundTrip,
    ::testing::Values(EulerCase{"zero", {0, 0, 0}}, EulerCase{"yaw", {0, 135, 0}},
                      EulerCase{"pitch", {30, 0, 0}}, EulerCase{"roll", {0, 0, -45}},
                      EulerCase{"mixed", {20, 250, 10}}, EulerCase{"gimbal", {90, 40, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TransformEuler, AnglesComeBackInZeroTo360) {
    glm::vec3 e = Transform::QuatToEuler(Transform::EulerToQuat({0, -90, 0}));
    // -90 comes back as -90 + 360 = 270.
    EXPECT_NEAR(e.y, 270.0f, 1e-3f);
}

TEST_F(TransformTest, LookAtFacesTheTarget) {
    Transform* t = Make("t");
    t->SetPosition({1, 0, 1});
    t->LookAt({1, 0, -4});
    ExpectNear(t->Forward(), {0, 0, -1});
}

TEST_F(TransformTest, LookAtAlongTheUpVectorStillFacesTheTarget) {
    Transform* eye = GameObject::Create("eye")->GetTransform();
    // The up vector is parallel to the view direction, so their cross product is zero and gives no
    // right axis. Another one has to be chosen, and the checks below ask that it has unit length
    // and stands square to forward.
    eye->LookAt(glm::vec3(0, 0, 5), glm::vec3(0, 0, 1));
    glm::vec3 f = eye->Forward();
    EXPECT_NEAR(f.x, 0.0f, 1e-5f);
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);
    EXPECT_NEAR(f.z, 1.0f, 1e-5f);
    glm::vec3 r = eye->Right();
    EXPECT_NEAR(glm::length(r), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(r, f), 0.0f, 1e-5f);
}

TEST_F(TransformTest, InstantiateKeepingTheWorldPoseKeepsTheWorldSizeToo) {
    GameObject* original = GameObject::Create("original");
    original->GetTransform()->SetLocalScale(glm::vec3(3));
    GameObject* holder = GameObject::Create("holder");
    holder->GetTransform()->SetLocalScale(glm::vec3(2));
    holder->GetTransform()->SetLocalEulerAngles({0, 90, 0});
    // The holder's scale is 2, so keeping a world size of 3 needs a local scale of 1.5 on the
    // copy. Keeping the local 3 would make it 6.
    GameObject* copy = GameObject::Instantiate(original, holder->GetTransform(), true);
    glm::vec3 s = copy->GetTransform()->LossyScale();
    EXPECT_NEAR(s.x, 3.0f, 1e-5f);
    EXPECT_NEAR(s.z, 3.0f, 1e-5f);
}

}  // namespace
