/*
 * Covers when the three singleton bases create, find, keep and drop their instance, and how the
 * global event manager's signals reach listeners. The stored instances are static and so are
 * shared between tests, which is why the fixture clears them before and after each one. The tests
 * then drive an Application through scene unloads, destroyed objects and quitting, and compare
 * what Instance and DirectInstance return.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/foundation/Singleton.h"

// The three bases differ in what outlives a scene: the first keeps its instance whether placed or
// created, the second lets it go with the scene, and the third keeps only an instance it created
// itself.
class LazyManager : public Singleton<LazyManager> {};
class SceneHelper : public SingletonDestroy<SceneHelper> {};
class KeptHelper : public SingletonDontDestroy<KeptHelper> {};

namespace {

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
    // Clears the static state of every singleton used here, so that no test sees an instance, or
    // the quitting flag, left by another. In TearDown the application still exists, since it is a
    // member of the fixture.
    static void ResetAll() {
        LazyManager::ResetStaticState();
        SceneHelper::ResetStaticState();
        KeptHelper::ResetStaticState();
        EventGlobalManager::ResetStaticState();
    }
    Application app;
};

TEST_F(SingletonTest, FirstReadCreatesOneNamedInstanceThatSurvivesSceneLoads) {
    // DirectInstance reports what is stored and never creates, so it can be asked first without
    // spoiling the test.
    EXPECT_EQ(LazyManager::DirectInstance(), nullptr);
    LazyManager* manager = LazyManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetGameObject()->Name(), "(singleton) LazyManager");
    EXPECT_TRUE(manager->GetGameObject()->SurvivesSceneLoads());
    EXPECT_EQ(LazyManager::Instance(), manager);
    EXPECT_EQ(LazyManager::DirectInstance(), manager);
    // One object after several reads shows that the later ones reused the first instance.
    EXPECT_EQ(app.GetWorld().ObjectCount(), 1u);

    app.GetWorld().DestroySceneObjects();
    EXPECT_EQ(LazyManager::Instance(), manager);
}

TEST_F(SingletonTest, AnInstancePlacedInTheSceneIsKeptAndNoneIsCreated) {
    GameObject* placed = GameObject::Create("Managers");
    auto* manager = placed->AddComponent<LazyManager>();
    // Instance has not been called yet, so the component must have stored itself when it was
    // added.
    EXPECT_EQ(LazyManager::DirectInstance(), manager);
    EXPECT_TRUE(placed->SurvivesSceneLoads());
    EXPECT_EQ(LazyManager::Instance(), manager);
    EXPECT_EQ(app.GetWorld().ObjectCount(), 1u);
    EXPECT_EQ(placed->Name(), "Managers");
}

TEST_F(SingletonTest, AnUnstoredInstanceIsFoundInTheScene) {
    LazyManager* placed = GameObject::Create("Managers")->AddComponent<LazyManager>();
    // Clearing the static leaves the component in the world, so the next read has to search for it
    // rather than create another.
    LazyManager::ResetStaticState();
    EXPECT_EQ(LazyManager::Instance(), placed);
    EXPECT_EQ(app.GetWorld().ObjectCount(), 1u);
}

TEST_F(SingletonTest, TwoInTheSceneLogTheErrorAndReturnTheOneFound) {
    LazyManager* first = GameObject::Create("A")->AddComponent<LazyManager>();
    GameObject::Create("B")->AddComponent<LazyManager>();
    LazyManager::ResetStaticState();
    Log::Capture log;
    EXPECT_EQ(LazyManager::Instance(), first);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(
        log.Contains("[Singleton] Something went really wrong  - there should never be more than 1 "
                     "singleton! Reopening the "
                     "scene might fix it."));
    // Finding two is only reported; neither object is removed.
    EXPECT_EQ(app.GetWorld().ObjectCount(), 2u);
}

TEST_F(SingletonTest, AfterQuitTheInstanceReadsEmptyAndNothingIsCreated) {
    LazyManager* manager = LazyManager::Instance();
    app.Quit();
    EXPECT_TRUE(LazyManager::ApplicationIsQuitting());
    Log::Capture log;
    EXPECT_EQ(LazyManager::Instance(), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(
        "[Singleton] Instance 'LazyManager' already destroyed on application quit. Won't create "
        "again - returning null."));
    // The instance itself still exists. Only Instance refuses after quitting; DirectInstance goes
    // on returning the stored one.
    EXPECT_EQ(LazyManager::DirectInstance(), manager);
}

TEST_F(SingletonTest, AfterQuitADestroyedInstanceIsNotRecreated) {
    GameObject::Create("Managers")->AddComponent<LazyManager>();
    app.Quit();
    Object::Destroy(LazyManager::DirectInstance()->GetGameObject());
    // The frame lets the destroy take effect before the singleton is read again.
    app.Frame();
    Log::Capture log;
    EXPECT_EQ(LazyManager::Instance(), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(app.GetWorld().ObjectCount(), 0u);
}

TEST_F(SingletonTest, ADestroyedInstanceIsReplacedOnTheNextRead) {
    LazyManager* first = LazyManager::Instance();
    Object::Destroy(first->GetGameObject());
    app.Frame();
    EXPECT_EQ(LazyManager::DirectInstance(), nullptr);
    LazyManager* second = LazyManager::Instance();
    ASSERT_NE(second, nullptr);
    // The new object may get the old one's address, so comparing it with first would prove
    // nothing; being alive is what counts.
    EXPECT_TRUE(second->IsAlive());
}

TEST_F(SingletonTest, SingletonDestroyGoesWithItsScene) {
    SceneHelper* created = SceneHelper::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_FALSE(created->GetGameObject()->SurvivesSceneLoads());
    EXPECT_EQ(SceneHelper::Instance(), created);
    app.GetWorld().DestroySceneObjects();
    SceneHelper* next = SceneHelper::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->IsAlive());

    // A placed one stores itself as it wakes up.
    SceneHelper* placed = GameObject::Create("Placed")->AddComponent<SceneHelper>();
    // The previous helper is still alive, yet the newly placed one takes over as the stored
    // instance.
    EXPECT_EQ(SceneHelper::Instance(), placed);
}

TEST_F(SingletonTest, SingletonDontDestroyKeepsOnlyWhatItCreates) {
    // A Ref turns empty when its object is destroyed, which a raw pointer could not show after the
    // scene is cleared.
    Ref<KeptHelper> placed = GameObject::Create("Placed")->AddComponent<KeptHelper>();
    EXPECT_EQ(KeptHelper::Instance(), placed.Get());
    EXPECT_FALSE(placed->GetGameObject()->SurvivesSceneLoads());
    app.GetWorld().DestroySceneObjects();
    EXPECT_FALSE(placed);

    KeptHelper* created = KeptHelper::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(created->GetGameObject()->SurvivesSceneLoads());
    app.GetWorld().DestroySceneObjects();
    EXPECT_EQ(KeptHelper::Instance(), created);
}

TEST_F(SingletonTest, GlobalSignalsDispatchToTheirListenersOnly) {
    EventGlobalManager* events = EventGlobalManager::Instance();
    ASSERT_NE(events, nullptr);
    events->OnUpdateSetting.Dispatch();  // nobody listens yet
    int settings = 0, loads = 0;
    // The listeners hold references to local counters, so these signals must not be dispatched
    // once the test has returned.
    events->OnUpdateSetting.AddListener([&] { ++settings; });
    events->OnFinishLoadScene.AddListener([&] { ++loads; });
    events->OnUpdateSetting.Dispatch();
    // Starting a load is a separate signal from finishing one, so loads must stay at zero.
    events->OnStartLoadScene.Dispatch();
    events->OnChangeName.Dispatch();
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(events->GetGameObject()->SurvivesSceneLoads());
}

}  // namespace
