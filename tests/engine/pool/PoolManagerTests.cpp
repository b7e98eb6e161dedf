/*
 * Checks how groups of object pools are found by name and how they hand out and take back
 * instances. The static PoolManager calls create or look up a group, the group picks a pool by
 * template or by index, and that pool issues the object. Despawning goes back through the group to
 * the pool concerned. Destroyed groups and replaced pools are checked after app.Frame(), and log
 * captures count the lines that refused calls produce.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/pool/PoolManager.h"
#include "engine/runtime/Application.h"

namespace {

// GoogleTest builds a new fixture for every test, so each starts with its own Application and
// templates. The template pointers are borrowed from app's world and must not be used beyond it.
class PoolManagerTest : public ::testing::Test {
protected:
    Application app;
    GameObject* bill = nullptr;
    GameObject* coin = nullptr;
    void SetUp() override {
        bill = app.GetWorld().CreateTemplate("Bill");
        coin = app.GetWorld().CreateTemplate("Coin");
    }
};

TEST_F(PoolManagerTest, GroupsAreFoundByNameWhileTheyExist) {
    EXPECT_EQ(PoolManager::Get("Item"), nullptr);
    PoolGroup* items = PoolManager::Create("Item");
    ASSERT_NE(items, nullptr);
    EXPECT_EQ(items->GetGameObject()->Name(), "Item");
    EXPECT_EQ(PoolManager::Get("Item"), items);
    EXPECT_EQ(PoolManager::GetOrCreate("Item"), items);
    PoolGroup* effects = PoolManager::GetOrCreate("Effects");
    EXPECT_NE(effects, items);
    // Names come in creation order; sorted order would put Effects first.
    EXPECT_EQ(PoolManager::Names(), (std::vector<std::string>{"Item", "Effects"}));

    // The lookup follows the group's object: once it is destroyed and a frame has run, the name is
    // free while the other group stays listed.
    Object::Destroy(items->GetGameObject());
    app.Frame();
    EXPECT_EQ(PoolManager::Get("Item"), nullptr);
    EXPECT_EQ(PoolManager::Get("Effects"), effects);
}

TEST_F(PoolManagerTest, ANameIsTakenOnce) {
    PoolGroup* items = PoolManager::Create("Item");
    Log::Capture log;
    // A duplicate Create hands back the existing group and logs one line, so callers get a usable
    // pointer either way.
    EXPECT_EQ(PoolManager::Create("Item"), items);
    EXPECT_EQ(log.Lines().size(), 1u);

    // A second group placed by hand under the same name stays out of the list.
    GameObject* stray = GameObject::Create("Stray");
    stray->AddComponent<PoolGroup>("Item");
    // The count is cumulative: one line from the duplicate Create, one from the stray component.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_EQ(PoolManager::Get("Item"), items);
    EXPECT_EQ(PoolManager::Create(""), nullptr);
}

TEST_F(PoolManagerTest, AGroupsListingEndsWithItsWorld) {
    {
        // The inner Application lives beside the fixture's app, and its group has to leave the
        // listing at the closing brace, without any explicit Destroy.
        Application inner;
        PoolManager::Create("Scratch");
        EXPECT_NE(PoolManager::Get("Scratch"), nullptr);
    }
    EXPECT_EQ(PoolManager::Get("Scratch"), nullptr);
}

TEST_F(PoolManagerTest, NamedUseKeepsOnePoolPerTemplate) {
    PoolGroup* items = PoolManager::Create("Item");
    GameObject* b1 = items->Spawn(bill, glm::vec3(1, 0, 0), glm::quat(1, 0, 0, 0));
    GameObject* c1 = items->Spawn(coin);
    // The second bill goes to the pool made for the first, so three spawns leave two pools.
    GameObject* b2 = items->Spawn(bill);
    EXPECT_EQ(items->PoolCount(), 2);
    ObjectPool* bills = items->PoolFor(bill);
    ASSERT_NE(bills, nullptr);
    EXPECT_EQ(bills->GetTransform()->Parent(), items->GetTransform());
    EXPECT_TRUE(bills->IsSpawned(b1));
    EXPECT_TRUE(bills->IsSpawned(b2));
    EXPECT_TRUE(items->PoolFor(coin)->IsSpawned(c1));
    EXPECT_EQ(b1->GetTransform()->Position(), glm::vec3(1, 0, 0));

    EXPECT_TRUE(items->Despawn(c1));
    EXPECT_FALSE(items->IsSpawned(c1));
    // The despawned coin is the one waiting in its pool, so the next spawn must return that same
    // object instead of a new one.
    EXPECT_EQ(items->Spawn(coin), c1);

    GameObject* shelf = GameObject::Create("Shelf");
    GameObject* placed =
        items->Spawn(bill, glm::vec3(0, 2, 0), glm::quat(1, 0, 0, 0), shelf->GetTransform());
    EXPECT_EQ(placed->GetTransform()->Parent(), shelf->GetTransform());
    // Three bills and a coin are out here. The one parented to the shelf must also return under
    // its pool's root, so a caller's parent does not keep it.
    items->DespawnAll();
    EXPECT_EQ(bills->SpawnedCount(), 0);
    EXPECT_EQ(placed->GetTransform()->Parent(), bills->Root());
}

TEST_F(PoolManagerTest, IndexedUseServesThePoolAtEachIndex) {
    PoolGroup* indexed = PoolManager::Create("Indexed");
    // Filling index 2 first grows the list to three and leaves a null gap at 1. The last argument
    // is the number of instances made ready, hence one waiting coin.
    indexed->SetPool(2, coin, 1);
    indexed->SetPool(0, bill);
    EXPECT_EQ(indexed->PoolCount(), 3);
    EXPECT_EQ(indexed->GetPool(1), nullptr);
    EXPECT_EQ(indexed->GetPool(2)->WaitingCount(), 1);

    GameObject* b = indexed->Spawn(0, glm::vec3(0, 0, 4), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(b->Name(), "Bill");
    EXPECT_EQ(indexed->Spawn(2)->Name(), "Coin");

    Log::Capture log;
    // A gap, an index past the end and a negative index are refused alike: null and one log line
    // each.
    EXPECT_EQ(indexed->Spawn(1), nullptr);
    EXPECT_EQ(indexed->Spawn(7), nullptr);
    EXPECT_EQ(indexed->Spawn(-1), nullptr);
    EXPECT_EQ(log.Lines().size(), 3u);

    EXPECT_TRUE(indexed->Despawn(b, true));
    EXPECT_EQ(b->GetTransform()->Parent(), indexed->GetPool(0)->Root());
}

TEST_F(PoolManagerTest, SetPoolReplacesADifferentTemplateAndKeepsTheSameOne) {
    PoolGroup* indexed = PoolManager::Create("Indexed");
    ObjectPool* first = indexed->SetPool(0, bill, 1);
    // The same template keeps the pool, and the count is a target, not an addition: one waiting
    // becomes two, not three.
    EXPECT_EQ(indexed->SetPool(0, bill, 2), first);
    EXPECT_EQ(first->WaitingCount(), 2);
    // The Ref turns false once the pool is destroyed, which makes its end observable. The raw
    // pointer first must not be dereferenced after the frame below.
    Ref<ObjectPool> old = first;
    ObjectPool* replaced = indexed->SetPool(0, coin);
    EXPECT_NE(replaced, first);
    EXPECT_EQ(indexed->GetPool(0), replaced);
    app.Frame();
    EXPECT_FALSE(old);
}

TEST_F(PoolManagerTest, ForeignAndRepeatedDespawnsThroughAGroup) {
    PoolGroup* items = PoolManager::Create("Item");
    GameObject* b = items->Spawn(bill);
    GameObject* stranger = GameObject::Create("Stranger");
    Log::Capture log;
    EXPECT_TRUE(items->Despawn(b));
    // A repeated despawn is a quiet false, while an object the group never issued is refused with
    // a log line and left active.
    EXPECT_FALSE(items->Despawn(b));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(items->Despawn(stranger));
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(stranger->ActiveSelf());
    // The cast makes the argument a template pointer, selecting Spawn by template over Spawn by
    // index.
    EXPECT_EQ(items->Spawn(static_cast<const GameObject*>(nullptr)), nullptr);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(PoolManagerTest, AnAuthoredGroupIndexesItsChildPoolsInOrder) {
    GameObject* authored = app.GetWorld().CreateTemplate("Pools");
    authored->AddComponent<PoolGroup>();
    GameObject::Create("Bills", authored->GetTransform())->AddComponent<ObjectPool>(bill, 2);
    GameObject::Create("Coins", authored->GetTransform())->AddComponent<ObjectPool>(coin);

    // Only the placed copy answers to the name. Its child pools take their indices from child
    // order, Bills 0 and Coins 1, and still refer to the original templates.
    GameObject* placed = GameObject::Instantiate(authored);
    // Unnamed, the group takes its object's name.
    PoolGroup* group = PoolManager::Get("Pools");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGameObject(), placed);
    ASSERT_EQ(group->PoolCount(), 2);
    EXPECT_EQ(group->GetPool(0)->Prefab(), bill);
    EXPECT_EQ(group->GetPool(0)->WaitingCount(), 2);
    EXPECT_EQ(group->Spawn(1)->Name(), "Coin");
}

}  // namespace
