/*
 * Follows pooled instances through spawning, despawning, preloading and destruction. A probe on
 * both the parent and the child of a small template journals its lifecycle and pool calls, so the
 * tests can compare the exact order across the tree. An instance is either spawned or waiting, and
 * the counts, parents and active flags are checked on each side of that change. Destruction takes
 * effect at the end of a frame, so tests that destroy something run a frame before they look.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/pool/ObjectPool.h"
#include "engine/runtime/Application.h"

namespace {

using Lines = std::vector<std::string>;

// Journals its lifecycle and pool calls as "label:Call"; OnDespawned also notes whether the
// object was still switched on at that moment.
class PoolProbe : public Component, public IPoolable {
public:
    PoolProbe(Lines* journal, std::string label) : journal(journal), label(std::move(label)) {}
    // Points at the fixture's list, and copies of the template keep the same pointer, so all
    // instances write into one journal in call order.
    Lines* journal;
    std::string label;
    void Awake() override { journal->push_back(label + ":Awake"); }
    void OnEnable() override { journal->push_back(label + ":OnEnable"); }
    void OnDisable() override { journal->push_back(label + ":OnDisable"); }
    void OnSpawned() override { journal->push_back(label + ":OnSpawned"); }
    void OnDespawned() override {
        journal->push_back(label + (GetGameObject()->ActiveInHierarchy() ? ":OnDespawned(on)"
                                                                         : ":OnDespawned(off)"));
    }
};

// Members are destroyed in reverse order, so the journal outlives the application and the probes
// that point at it.
class ObjectPoolTest : public ::testing::Test {
protected:
    Lines journal;
    Application app;
    GameObject* prefab = nullptr;

    // Building the template journals nothing, since its components do not wake. The first entries
    // a test sees therefore come from instances.
    void SetUp() override {
        prefab = app.GetWorld().CreateTemplate("Bill");
        prefab->AddComponent<PoolProbe>(&journal, "bill");
        GameObject* child = GameObject::Create("Mark", prefab->GetTransform());
        child->AddComponent<PoolProbe>(&journal, "mark");
    }
    // Hands over the entries so far and empties the journal, so the next check sees only what came
    // after.
    Lines Take() { return std::exchange(journal, {}); }
};

TEST_F(ObjectPoolTest, SpawnWakesTheCopyInPlaceThenCallsOnSpawnedOnTheWholeTree) {
    ObjectPool* pool = ObjectPool::Create(prefab);
    GameObject* bill = pool->Spawn(glm::vec3(1, 2, 3), Transform::EulerToQuat({0, 90, 0}));
    ASSERT_NE(bill, nullptr);
    EXPECT_NE(bill, prefab);
    EXPECT_TRUE(bill->ActiveInHierarchy());
    EXPECT_EQ(bill->GetTransform()->Parent(), pool->Root());
    EXPECT_EQ(bill->GetTransform()->Position(), glm::vec3(1, 2, 3));
    // The parent wakes and is enabled before the child, and no spawn hook runs until the whole
    // tree is awake.
    EXPECT_EQ(Take(), (Lines{"bill:Awake", "bill:OnEnable", "mark:Awake", "mark:OnEnable",
                             "bill:OnSpawned", "mark:OnSpawned"}));
    EXPECT_TRUE(pool->IsSpawned(bill));
    EXPECT_EQ(pool->SpawnedCount(), 1);
    EXPECT_EQ(pool->WaitingCount(), 0);
}

TEST_F(ObjectPoolTest, DespawnedInstanceIsReusedWithoutANewCopy) {
    ObjectPool* pool = ObjectPool::Create(prefab);
    GameObject* first = pool->Spawn();
    // Drops the entries of the spawn, so the next check covers the despawn alone.
    Take();
    ASSERT_TRUE(pool->Despawn(first));
    // Hooks run while the object is still on; then it is switched off.
    EXPECT_EQ(Take(), (Lines{"bill:OnDespawned(on)", "mark:OnDespawned(on)", "bill:OnDisable",
                             "mark:OnDisable"}));
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_FALSE(pool->IsSpawned(first));
    // Ownership outlasts the spawn: a waiting instance still belongs to the pool.
    EXPECT_TRUE(pool->Owns(first));

    const size_t objects = app.GetWorld().ObjectCount();
    GameObject* again = pool->Spawn(glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(again, first);
    EXPECT_EQ(app.GetWorld().ObjectCount(), objects);
    EXPECT_EQ(again->GetTransform()->Position(), glm::vec3(5, 0, 0));
    // There is no Awake this time, because the object woke at its first spawn and is only switched
    // on again.
    EXPECT_EQ(Take(),
              (Lines{"bill:OnEnable", "mark:OnEnable", "bill:OnSpawned", "mark:OnSpawned"}));
}

TEST_F(ObjectPoolTest, ReturnToPoolRootDecidesWhereADespawnedInstanceWaits) {
    ObjectPool* pool = ObjectPool::Create(prefab);
    GameObject* shelf = GameObject::Create("Shelf");
    GameObject* kept = pool->Spawn(shelf->GetTransform());
    GameObject* returned = pool->Spawn(shelf->GetTransform());
    EXPECT_EQ(kept->GetTransform()->Parent(), shelf->GetTransform());

    // With false the instance stays under its current parent. It counts as waiting all the same.
    pool->Despawn(kept, false);
    pool->Despawn(returned, true);
    EXPECT_EQ(kept->GetTransform()->Parent(), shelf->GetTransform());
    EXPECT_EQ(returned->GetTransform()->Parent(), pool->Root());
    EXPECT_EQ(pool->WaitingCount(), 2);
}

TEST_F(ObjectPoolTest, SpawnPlacesAtTheWorldPoseUnderTheGivenParent) {
    ObjectPool* pool = ObjectPool::Create(prefab);
    GameObject* shelf = GameObject::Create("Shelf");
    shelf->GetTransform()->SetPosition({10, 0, 0});

    GameObject* atOrigin = pool->Spawn(shelf->GetTransform());
    // A spawn without a pose goes to the world origin even under a moved parent, so the instance
    // does not sit at the shelf's (10, 0, 0).
    EXPECT_EQ(atOrigin->GetTransform()->Position(), glm::vec3(0, 0, 0));
    GameObject* placed =
        pool->Spawn(glm::vec3(10, 1, 2), glm::quat(1, 0, 0, 0), shelf->GetTransform());
    EXPECT_EQ(placed->GetTransform()->Parent(), shelf->GetTransform());
    // The pose given is a world pose: (10, 1, 2) less the shelf's (10, 0, 0) leaves (0, 1, 2) as
    // the local position.
    EXPECT_EQ(placed->GetTransform()->LocalPosition(), glm::vec3(0, 1, 2));

    // A reused instance is placed the same way, wherever it waited.
    pool->Despawn(placed, false);
    // The instance waited under the shelf at its old place, so both its parent and its position
    // have to be set anew.
    GameObject* reused = pool->Spawn();
    EXPECT_EQ(reused, placed);
    EXPECT_EQ(reused->GetTransform()->Parent(), pool->Root());
    EXPECT_EQ(reused->GetTransform()->Position(), glm::vec3(0, 0, 0));
}

TEST_F(ObjectPoolTest, PreloadedInstancesWaitSwitchedOffAndWakeAtTheirFirstSpawn) {
    ObjectPool* pool = ObjectPool::Create(prefab, 3);
    EXPECT_EQ(pool->WaitingCount(), 3);
    EXPECT_EQ(pool->Root()->ChildCount(), 3);
    // Preloaded copies are made switched off, so not even Awake has run.
    EXPECT_TRUE(Take().empty());
    app.Frame();  // the staging object the copies were made under goes at the end of the frame

    // Counted after the frame, when the staging object is gone, so that the comparison below sees
    // only what the spawn adds.
    const size_t objects = app.GetWorld().ObjectCount();
    GameObject* bill = pool->Spawn();
    EXPECT_EQ(app.GetWorld().ObjectCount(), objects);
    EXPECT_EQ(bill->GetTransform()->Parent(), pool->Root());
    EXPECT_EQ(Take(), (Lines{"bill:Awake", "bill:OnEnable", "mark:Awake", "mark:OnEnable",
                             "bill:OnSpawned", "mark:OnSpawned"}));

    pool->Preload(2);  // holds three already
    EXPECT_EQ(pool->TotalCount(), 3);
    // The argument is a total to reach, not a number to add. Three are held, one of them spawned,
    // so two more are made and the waiting count goes from 2 to 4.
    pool->Preload(5);
    EXPECT_EQ(pool->WaitingCount(), 4);
    EXPECT_EQ(pool->SpawnedCount(), 1);
    app.Frame();
    // Each copy is two objects, the parent and its child, so two new copies add 4.
    EXPECT_EQ(app.GetWorld().ObjectCount(), objects + 4);
}

TEST_F(ObjectPoolTest, DespawningTwiceIsHarmlessAndAForeignObjectIsLeftAlone) {
    ObjectPool* pool = ObjectPool::Create(prefab);
    GameObject* bill = pool->Spawn();
    GameObject* stranger = GameObject::Create("Stranger");
    Log::Capture log;

    EXPECT_TRUE(pool->Despawn(bill));
    // A second despawn returns false without a log line, whereas a foreign object or null is
    // refused with one line each.
    EXPECT_FALSE(pool->Despawn(bill));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(pool->WaitingCount(), 1);

    EXPECT_FALSE(pool->Despawn(stranger));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Stranger"));
    // Being refused must not switch the object off or move it under the pool's root.
    EXPECT_TRUE(stranger->ActiveSelf());
    EXPECT_EQ(stranger->GetTransform()->Parent(), nullptr);

    EXPECT_FALSE(pool->Despawn(nullptr));
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ObjectPoolTest, DespawnAllTakesBackEverySpawnedInstance) {
    ObjectPool* pool = ObjectPool::Create(prefab);
    GameObject* shelf = GameObject::Create("Shelf");
    // One of the three is out under another parent, to show that DespawnAll brings instances back
    // to the root from there too.
    std::vector<GameObject*> bills{pool->Spawn(), pool->Spawn(shelf->GetTransform()),
                                   pool->Spawn()};
    pool->DespawnAll();
    EXPECT_EQ(pool->SpawnedCount(), 0);
    EXPECT_EQ(pool->WaitingCount(), 3);
    for (GameObject* b : bills) {
        EXPECT_FALSE(b->ActiveSelf());
        EXPECT_EQ(b->GetTransform()->Parent(), pool->Root());
    }
}

TEST_F(ObjectPoolTest, InstancesDestroyedWhileOutAreForgotten) {
    ObjectPool* pool = ObjectPool::Create(prefab);
    GameObject* shelf = GameObject::Create("Shelf");
    GameObject* gone = pool->Spawn(shelf->GetTransform());
    GameObject* kept = pool->Spawn();
    // Destroying the shelf takes the instance under it along, without the pool being told through
    // Despawn.
    Object::Destroy(shelf);
    app.Frame();
    EXPECT_EQ(pool->SpawnedCount(), 1);
    EXPECT_TRUE(pool->IsSpawned(kept));

    // A destroyed waiting instance is skipped too: the next spawn makes a fresh copy.
    pool->Despawn(kept, false);
    // This time the instance is destroyed while waiting, so the pool still held it for reuse.
    Object::Destroy(kept);
    app.Frame();
    EXPECT_EQ(pool->WaitingCount(), 0);
    GameObject* fresh = pool->Spawn();
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->IsAlive());
    EXPECT_NE(fresh, gone);
}

TEST_F(ObjectPoolTest, DestroyingThePoolTakesItsWaitingInstancesWhereverTheyAre) {
    ObjectPool* pool = ObjectPool::Create(prefab, 1);
    GameObject* shelf = GameObject::Create("Shelf");
    // A Ref tests false once its object is destroyed, so it can be checked after the frame, when a
    // plain pointer would dangle.
    Ref<GameObject> parkedOnShelf = pool->Spawn(shelf->GetTransform());
    Ref<GameObject> underRoot = pool->Spawn();
    Ref<GameObject> outOnShelf = pool->Spawn(shelf->GetTransform());
    // This one waits under the shelf, which is not destroyed, so it can only go because the pool
    // sees to it.
    pool->Despawn(parkedOnShelf.Get(), false);
    pool->Despawn(underRoot.Get(), true);

    Object::Destroy(pool->GetGameObject());
    app.Frame();
    EXPECT_FALSE(parkedOnShelf);
    EXPECT_FALSE(underRoot);
    // A spawned instance belongs to the scene while it is out.
    EXPECT_TRUE(outOnShelf);
}

TEST_F(ObjectPoolTest, AnInactiveTemplateStillGivesActiveInstances) {
    prefab->SetActive(false);
    ObjectPool* pool = ObjectPool::Create(prefab);
    GameObject* bill = pool->Spawn();
    EXPECT_TRUE(bill->ActiveInHierarchy());
    // The child's hook comes last, so the spawn ran through the whole tree although the template
    // was off.
    EXPECT_EQ(Take().back(), "mark:OnSpawned");
}

TEST_F(ObjectPoolTest, APoolWithoutTemplateLogsAndSpawnsNothing) {
    GameObject* holder = GameObject::Create("Empty");
    // Added directly, without a template, which ObjectPool::Create would have refused by returning
    // null.
    auto* pool = holder->AddComponent<ObjectPool>();
    Log::Capture log;
    EXPECT_EQ(pool->Spawn(), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(ObjectPool::Create(nullptr), nullptr);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(ObjectPoolTest, TheTemplateChangesOnlyWhileThePoolIsEmpty) {
    GameObject* other = app.GetWorld().CreateTemplate("Coin");
    ObjectPool* pool = ObjectPool::Create(prefab);
    // Allowed here because the pool holds no instances yet. After the spawn below the same call
    // keeps the old template and logs one line.
    pool->SetPrefab(other);
    EXPECT_EQ(pool->Prefab(), other);
    pool->Spawn();
    Log::Capture log;
    pool->SetPrefab(prefab);
    EXPECT_EQ(pool->Prefab(), other);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(ObjectPoolTest, ACopiedPoolServesTheSameTemplateWithInstancesOfItsOwn) {
    GameObject* poolTemplate = app.GetWorld().CreateTemplate("Pool");
    // The pool on the template only carries its settings. The copy does the preloading, which is
    // why the template's own total stays 0.
    poolTemplate->AddComponent<ObjectPool>(prefab, 2);
    GameObject* copy = GameObject::Instantiate(poolTemplate);
    auto* pool = copy->GetComponent<ObjectPool>();
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Prefab(), prefab);
    EXPECT_EQ(pool->WaitingCount(), 2);
    EXPECT_EQ(poolTemplate->GetComponent<ObjectPool>()->TotalCount(), 0);
}

TEST_F(ObjectPoolTest, HooksMaySpawnFromTheSamePool) {
    // A spawn hook that takes a second instance must not disturb the hooks still to run.
    struct Chain : Component, IPoolable {
        // Both pointers are set on the template and copied into each instance, so the hooks of all
        // instances share one pool and one counter.
        ObjectPool* pool = nullptr;
        int* spawnedHooks = nullptr;
        void OnSpawned() override {
            ++*spawnedHooks;
            // Only the first hook call spawns. Otherwise each new instance would spawn another
            // without end.
            if (*spawnedHooks == 1) pool->Spawn();
        }
        void OnDespawned() override {}
    };
    GameObject* chainTemplate = app.GetWorld().CreateTemplate("Chain");
    Chain* a = chainTemplate->AddComponent<Chain>();
    Chain* b = GameObject::Create("Link", chainTemplate->GetTransform())->AddComponent<Chain>();
    ObjectPool* pool = ObjectPool::Create(chainTemplate);
    int calls = 0;
    // Set after the pool exists but before the first spawn, since an instance gets the values the
    // template has when it is copied.
    a->pool = b->pool = pool;
    a->spawnedHooks = b->spawnedHooks = &calls;
    pool->Spawn();
    // The first hook makes 1, the inner spawn runs both of its hooks for 2 and 3, and the outer
    // child's hook makes 4.
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(pool->SpawnedCount(), 2);
}

}  // namespace
