/*
 * Checks what the shared component base offers: its own transform, a cached way to reach a
 * manager, and hooks called when a pool hands out or takes back an object. The manager is a
 * singleton with static state, so the fixture clears it around each test.
 */
#include <gtest/gtest.h>

#include "engine/pool/ObjectPool.h"
#include "engine/runtime/Application.h"
#include "game/foundation/Singleton.h"
#include "game/foundation/TbMonobehavior.h"

// Stands in for the game's managers, which reach components through the same accessor.
class StandInManager : public Singleton<StandInManager> {};

namespace {

class Widget : public TbMonobehavior {
public:
    int spawned = 0;
    int despawned = 0;
    void OnSpawned() override { ++spawned; }
    void OnDespawned() override { ++despawned; }
    StandInManager* Manager() { return GM<StandInManager>(); }
};

class Plain : public TbMonobehavior {};

class TbMonobehaviorTest : public ::testing::Test {
protected:
    void SetUp() override { StandInManager::ResetStaticState(); }
    void TearDown() override { StandInManager::ResetStaticState(); }
    Application app;
};

TEST_F(TbMonobehaviorTest, TransformIsTheComponentsOwn) {
    GameObject* o = GameObject::Create("Panel");
    auto* w = o->AddComponent<Widget>();
    EXPECT_EQ(w->Transform(), o->GetTransform());
    // Asked twice, so that a stored answer is checked as well as the first one.
    EXPECT_EQ(w->Transform(), o->GetTransform());

    // A copy answers with its own transform, not the original's.
    GameObject* copy = GameObject::Instantiate(o);
    EXPECT_EQ(copy->GetComponent<Widget>()->Transform(), copy->GetTransform());
}

TEST_F(TbMonobehaviorTest, ManagerAccessorCachesAndRefillsOnceTheManagerIsGone) {
    auto* w = GameObject::Create("Panel")->AddComponent<Widget>();
    StandInManager* first = w->Manager();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(w->Manager(), first);
    // The cache answers even after the singleton forgets its instance.
    StandInManager::ResetStaticState();
    EXPECT_EQ(w->Manager(), first);

    // Destroying the manager has to invalidate the widget's cache, or it would go on returning a
    // dead object.
    Object::Destroy(first->GetGameObject());
    app.Frame();
    StandInManager* second = w->Manager();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsAlive());
    // The static was cleared above, so a match here shows that the refill went through the
    // singleton, which stored the new instance.
    EXPECT_EQ(second, StandInManager::DirectInstance());
}

TEST_F(TbMonobehaviorTest, PoolHooksReachOverridesAndDefaultsAreHarmless) {
    GameObject* prefab = app.GetWorld().CreateTemplate("Effect");
    prefab->AddComponent<Widget>();
    // This component overrides neither hook, so spawning and despawning also run the base
    // versions.
    prefab->AddComponent<Plain>();
    ObjectPool* pool = ObjectPool::Create(prefab);
    GameObject* effect = pool->Spawn();
    auto* w = effect->GetComponent<Widget>();
    EXPECT_EQ(w->spawned, 1);
    pool->Despawn(effect);
    EXPECT_EQ(w->despawned, 1);
    // Going back to the pool must not count as another spawn.
    EXPECT_EQ(w->spawned, 1);
}

}  // namespace
