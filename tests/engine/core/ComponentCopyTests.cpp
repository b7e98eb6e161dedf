/*
 * Checks that Instantiate gives independent objects for components that register themselves
 * somewhere or gather state while running. The tests set up a source object, copy it, and in
 * several cases copy a copy that is already live, then alter or destroy one side and look at the
 * other. Shared registries such as the renderer list, the live camera choice and the nav surface's
 * agent count show whether each copy has exactly one entry of its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavFixture.h"
#include "engine/pool/ObjectPool.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Application.h"

// Instantiate copies a component's authored fields and nothing of the life it has led: the copy
// of a running object holds no registration, follow history, pooled instance or place in the
// hierarchy of its original, and goes on working after the original is gone.
namespace {

// Counts instead of searching, so an item registered twice fails the checks just as a missing one
// does.
template <class T>
long Listed(const std::vector<T*>& list, const T* item) {
    return std::count(list.begin(), list.end(), item);
}

class ComponentCopy : public ::testing::Test {
protected:
    GameObject* Template(const char* name) { return app.GetWorld().CreateTemplate(name); }
    // Runs a frame after asking for the destruction, so the checks that follow see the world
    // without the object.
    void Destroy(GameObject* o) {
        Object::Destroy(o);
        app.Frame();
    }

    Application app;
};

TEST_F(ComponentCopy, RendererKeepsItsLookAndIsListedOnItsOwn) {
    GameObject* tpl = Template("Rock");
    auto* authored = tpl->AddComponent<MeshRenderer>();
    authored->Shape.Kind = MeshKind::Capsule;
    authored->Shape.Size = {2, 3, 4};
    authored->Shape.Segments = 7;
    authored->Color = Color(0.2f, 0.4f, 0.6f, 0.5f);
    authored->CastsShadow = true;
    authored->RenderQueue = 3100;

    GameObject* first = GameObject::Instantiate(tpl);
    GameObject* second = GameObject::Instantiate(first);  // a copy of a running one
    auto* a = first->GetComponent<MeshRenderer>();
    auto* b = second->GetComponent<MeshRenderer>();
    for (const MeshRenderer* r : {a, b}) {
        EXPECT_EQ(r->Shape, authored->Shape);
        EXPECT_EQ(r->Color, authored->Color);
        EXPECT_TRUE(r->CastsShadow);
        EXPECT_EQ(r->RenderQueue, 3100);
    }
    // Held by reference, so the counts below follow each change to the list.
    const auto& listed = MeshRenderer::EnabledRenderers();
    // A template is not part of the running world, so its renderer must not be listed.
    EXPECT_EQ(Listed(listed, authored), 0);
    EXPECT_EQ(Listed(listed, a), 1);
    EXPECT_EQ(Listed(listed, b), 1);

    a->SetEnabled(false);
    EXPECT_EQ(Listed(listed, a), 0);
    EXPECT_EQ(Listed(listed, b), 1);
    a->SetEnabled(true);
    Destroy(first);
    // Destroying the first copy may remove only its own entry. If the second depended on that
    // registration, it would vanish here too.
    EXPECT_EQ(Listed(listed, b), 1);
    b->SetEnabled(false);
    EXPECT_EQ(Listed(listed, b), 0);
}

TEST_F(ComponentCopy, VirtualCameraFollowsItsOwnTargetAndGoesLiveOnItsOwn) {
    GameObject* tpl = Template("Focus");
    // The followed object is a child of the template, so a copy has to exchange the reference for
    // its own child of the same name; otherwise it would follow the template's anchor.
    GameObject* anchor = GameObject::Create("Anchor", tpl->GetTransform());
    anchor->GetTransform()->SetLocalPosition({1, 0, 0});
    auto* authored = tpl->AddComponent<VirtualCamera>();
    authored->Priority = 30;
    authored->Follow = anchor->GetTransform();
    authored->FollowOffset = {0, 5, 0};
    authored->OrthographicSize = 7.0f;

    GameObject* first = GameObject::Instantiate(tpl, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
    auto* a = first->GetComponent<VirtualCamera>();
    ASSERT_EQ(a->Follow.Get(), first->GetTransform()->Find("Anchor"));
    // The object at x = 10 plus the anchor's local 1 gives 11, and the follow offset adds 5 in y.
    EXPECT_EQ(a->State().Position, glm::vec3(11, 5, 0));
    // The followed target goes; the view stays where it last put the camera.
    Destroy(a->Follow->GetGameObject());
    first->GetTransform()->SetPosition({20, 0, 0});
    EXPECT_EQ(a->State().Position, glm::vec3(11, 5, 0));

    // Copied after the first lost its anchor, so the source now has an empty target and a
    // remembered view position. Only the authored fields may come across.
    GameObject* second = GameObject::Instantiate(first, glm::vec3(-4, 0, 0), glm::quat(1, 0, 0, 0));
    auto* b = second->GetComponent<VirtualCamera>();
    EXPECT_EQ(b->Priority, 30);
    EXPECT_EQ(b->FollowOffset, glm::vec3(0, 5, 0));
    EXPECT_EQ(b->OrthographicSize, 7.0f);
    EXPECT_FALSE(b->Follow);
    // The copy has nothing to follow and never followed anything: it stands where its object is.
    EXPECT_EQ(b->State().Position, glm::vec3(-4, 0, 0));

    // Both cameras have priority 30, so the one activated later goes live. Disabling it hands the
    // view to the other.
    EXPECT_GT(b->ActivationSequence(), a->ActivationSequence());
    EXPECT_EQ(VirtualCamera::SelectLive(), b);
    b->SetEnabled(false);
    EXPECT_EQ(VirtualCamera::SelectLive(), a);
    b->SetEnabled(true);
    Destroy(first);
    EXPECT_EQ(VirtualCamera::SelectLive(), b);
}

TEST_F(ComponentCopy, PoolServesTheSameTemplateWithInstancesOfItsOwn) {
    GameObject* bill = Template("Bill");
    GameObject* tpl = Template("Bills");
    tpl->AddComponent<ObjectPool>(bill, 2);

    // The pool preloads two instances when it wakes; spawning one leaves one out and one waiting.
    // Such uneven counts make it plain if the copy below took over this pool's state.
    auto* a = GameObject::Instantiate(tpl)->GetComponent<ObjectPool>();
    GameObject* out = a->Spawn();
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(a->SpawnedCount(), 1);
    ASSERT_EQ(a->WaitingCount(), 1);

    auto* b = GameObject::Instantiate(a->GetGameObject())->GetComponent<ObjectPool>();
    EXPECT_EQ(b->Prefab(), bill);
    EXPECT_EQ(b->PreloadCount(), 2);
    // It preloaded for itself on waking; the original's instances stay the original's.
    EXPECT_EQ(b->SpawnedCount(), 0);
    EXPECT_EQ(b->WaitingCount(), 2);
    EXPECT_FALSE(b->Owns(out));
    EXPECT_EQ(a->SpawnedCount(), 1);
    EXPECT_EQ(a->WaitingCount(), 1);

    GameObject* fromCopy = b->Spawn();
    ASSERT_NE(fromCopy, nullptr);
    EXPECT_EQ(fromCopy->GetTransform()->Parent(), b->Root());
    {
        Log::Capture log;
        // Each pool turns down the other's instance and logs it, hence two lines.
        EXPECT_FALSE(a->Despawn(fromCopy));
        EXPECT_FALSE(b->Despawn(out));
        EXPECT_EQ(log.Lines().size(), 2u);
        EXPECT_TRUE(log.Contains("did not come from this pool"));
    }
    EXPECT_TRUE(a->Despawn(out));
    // With the first pool gone, the second must still be able to take its instance back and return
    // to two waiting.
    Destroy(a->GetGameObject());
    EXPECT_TRUE(b->Despawn(fromCopy));
    EXPECT_EQ(b->WaitingCount(), 2);
}

TEST_F(ComponentCopy, TransformCopyStartsOutsideTheOriginalsHierarchy) {
    GameObject* parent = GameObject::Create("Parent");
    parent->GetTransform()->SetPosition({100, 0, 0});
    GameObject* child = GameObject::Create("Child", parent->GetTransform());
    child->GetTransform()->SetLocalPosition({1, 2, 3});
    child->GetTransform()->SetLocalScale({2, 2, 2});
    GameObject::Create("Grandchild", child->GetTransform());
    ASSERT_EQ(child->GetTransform()->Position(), glm::vec3(101, 2, 3));

    GameObject* copy = GameObject::Instantiate(child);
    Transform* t = copy->GetTransform();
    EXPECT_EQ(t->Parent(), nullptr);
    EXPECT_EQ(t->LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_EQ(t->LocalScale(), glm::vec3(2, 2, 2));
    // The copy takes the local values, not the world ones. With no parent the two are equal, so it
    // stands at (1, 2, 3) and not at the original's (101, 2, 3).
    EXPECT_EQ(t->Position(), glm::vec3(1, 2, 3));
    ASSERT_EQ(t->ChildCount(), 1);
    // The grandchild is copied along with the child, and the new one hangs below the copy.
    EXPECT_NE(t->GetChild(0), child->GetTransform()->GetChild(0));
    EXPECT_EQ(t->GetChild(0)->Parent(), t);
    // The parent still has a single child, so the copy was not added next to its original.
    EXPECT_EQ(parent->GetTransform()->ChildCount(), 1);
    EXPECT_EQ(child->GetTransform()->ChildCount(), 1);

    // This takes the original, its parent and its grandchild away; the copy and the copy's own
    // child must remain.
    Destroy(parent);
    EXPECT_TRUE(copy->IsAlive());
    EXPECT_EQ(t->ChildCount(), 1);
}

class WalkerCopy : public NavTest::Scene {};

TEST_F(WalkerCopy, CopyOfAWalkingAgentJoinsTheCrowdWithoutTheWalk) {
    Ground(20.0f, 20.0f);
    ASSERT_TRUE(surface->Rebuild());
    NavAgent* a = Agent({-5, 0, 0});
    a->SetSpeed(2.0f);
    a->SetStoppingDistance(0.25f);
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    Run(30);
    // Makes sure the agent is really moving when it is copied; a standing one would have no walk
    // to pass on.
    ASSERT_GT(glm::length(a->Velocity()), 0.5f);

    auto* b = GameObject::Instantiate(a->GetGameObject(), glm::vec3(0, 0, 5), glm::quat(1, 0, 0, 0))
                  ->GetComponent<NavAgent>();
    EXPECT_EQ(surface->AgentCount(), 2);
    EXPECT_EQ(b->Surface(), surface);
    EXPECT_TRUE(b->IsOnSurface());
    EXPECT_EQ(b->Speed(), 2.0f);
    EXPECT_EQ(b->StoppingDistance(), 0.25f);
    EXPECT_FALSE(b->HasDestination());
    EXPECT_EQ(b->Velocity(), glm::vec3(0.0f));
    Run(30);
    // After 30 more steps the copy is still where it was placed, so the original's walk doesn't
    // push it along.
    EXPECT_LT(Distance2D(PositionOf(b), {0, 0, 5}), 0.01f);

    // The original still finishes its own walk, so being copied did not disturb it.
    ASSERT_LE(RunUntil([&] { return Reached(a); }, 600), 600);
    Object::Destroy(a->GetGameObject());
    Run(1);
    EXPECT_EQ(surface->AgentCount(), 1);
    // The copy has to find its way after the original has left the surface, here 10 units from z =
    // 5 to z = -5.
    ASSERT_TRUE(b->SetDestination({0, 0, -5}));
    EXPECT_LE(RunUntil([&] { return Reached(b); }, 600), 600);
}

}  // namespace
