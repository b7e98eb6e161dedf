/*
 * Checks which enclosure the registry picks when a worker asks for feeding or cleaning, and which
 * one a thief may rob. The fixture adds a second lion zoo to the configuration, and its helpers
 * place enclosures and shelves, wait for hunger and register watchers. A test builds a situation,
 * asks the manager for a task and compares the task's target. Finding a task reserves nothing;
 * claiming it hides the enclosure from later searches until the task is left, so the order of
 * claiming, leaving and asking again matters. Two tests call the feed comparison directly, without
 * a search.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/persistence/SiteStateData.h"
#include "game/staff/WorkTask.h"
#include "game/zoo/ZooFixture.h"

// The registry's work task finder over real enclosures and shelves of the shipped templates.
namespace ZooTest {
namespace {

using Faunel::Staff::CleanPooTask;
using Faunel::Staff::FeedTask;
using ServiceSiteTest::MeatShelfA;
using ServiceSiteTest::MeatShelfB;
using ServiceSiteTest::MeatShelfC;

// The same number has to be used for the configured zoo and for the enclosure placed in the scene,
// since both identifiers are made from it.
inline constexpr int SecondZooID = 81;

class TaskFinder : public Enclosure {
protected:
    // The second zoo is a copy of the fixture's own with a different identifier and no animal
    // progress unlocks.
    void ConfigureZoo() override {
        ZooSiteConfig second = zoo;
        second.ZooID.Value = SmallGuid(SecondZooID);
        second.AnimalProgressUnlockIDs.clear();
        extraZoos.push_back(second);
    }
    // The extra zoos are appended after the base has done its part, so extraZoos must be filled by
    // the time the loop runs.
    void Configure(GameplayConfig& config) override {
        Enclosure::Configure(config);
        for (const ZooSiteConfig& extra : extraZoos) config.Site.zooSiteConfigs.push_back(extra);
    }

    // A working lion enclosure of identifier `id` with `animalCount` lions, far enough from the
    // others not to overlap.
    ZooSite* PlaceZooAt(int id, int animalCount, glm::vec3 position) {
        // The identifier and the saved state are filled in inside the placing callback. A failed
        // ASSERT there leaves only the callback, and the site is still returned.
        return Place<ZooSite>("sites/zoos/LionZoo", position, [&](ZooSite& site) {
            RecordRef<UniqueGuidRef> identifier;
            identifier.Set("lions" + std::to_string(id), Identifier(id));
            SetField(site, "identifier", identifier);
            auto state = Data().LoadZooSiteStateData(id).second;
            ASSERT_NE(state, nullptr);
            state->SiteUnlockState.Unlocked = true;
            state->AnimalCount = animalCount;
            state->FoodContainerSlotCount = 1;
            state->CurrentAnimalUnlockState = {true, 0};
        });
    }

    // An empty shelf is no food source, so the shelf is filled here. If nothing could be put in,
    // the test is marked as failed but goes on.
    StorageSite* FullShelf(int id, glm::vec3 position) {
        StorageSite* shelf = PlaceShelf(id, position, true);
        EXPECT_GT(shelf->FillStorage(), 0);
        return shelf;
    }

    // Gives up after 20 s. An enclosure without animals would pass at once, since 0 equals 0.
    bool AllHungry(ZooSite& site) {
        return RunUntil([&] { return site.CountHungryAnimals() == site.AnimalCount(); }, 20.0f);
    }

    // Counts `count` visitors watching `site` for the test's length.
    void Watch(ZooSite& site, int count) {
        for (int i = 0; i < count; ++i) watchers.push_back(site.RegisterVisitorObservation());
    }

    std::vector<ZooSiteConfig> extraZoos;
    std::vector<Rx::Disposable> watchers;
};

TEST_F(TaskFinder, WatchersOutweighHungerAndHungerDecidesBetweenEqualWatchers) {
    ZooSite* few = PlaceZooAt(LionZooID, 1, {0, 0, 0});
    ZooSite* many = PlaceZooAt(SecondZooID, 2, {40, 0, 0});
    FullShelf(MeatShelfA, {20, 0, -20});
    ASSERT_TRUE(AllHungry(*few));
    ASSERT_TRUE(AllHungry(*many));

    std::shared_ptr<FeedTask> task = manager->GetFeedTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->TargetZooSite(), many) << "no watchers anywhere: the two hungry lions first";

    Watch(*few, 3);
    Watch(*many, 1);
    task = manager->GetFeedTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->TargetZooSite(), few) << "3 watchers and 1 hungry beat 1 watcher and 2 hungry";
    EXPECT_EQ(task->FoodType(), ItemType::RedMeat);
    EXPECT_FALSE(task->IsClaimed());
    EXPECT_FALSE(*few->FeedTaskAssigned) << "finding a task claims nothing";

    // A claim hides the enclosure from the next feeder; leaving gives it back.
    task->ClaimTask();
    EXPECT_TRUE(*few->FeedTaskAssigned);
    std::shared_ptr<FeedTask> second = manager->GetFeedTask();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->TargetZooSite(), many);
    task->LeaveTask();
    EXPECT_FALSE(*few->FeedTaskAssigned);
    second->LeaveTask();  // never claimed: changes nothing
    // With the claim gone, the 3 watchers put this enclosure ahead again.
    EXPECT_EQ(manager->GetFeedTask()->TargetZooSite(), few);
}

TEST_F(TaskFinder, OnlyEmptyTroughsWithFoodToFetchAreFed) {
    ZooSite* lions = PlaceZooAt(LionZooID, 1, {0, 0, 0});
    ASSERT_TRUE(AllHungry(*lions));
    StorageSite* emptyShelf = PlaceShelf(MeatShelfA, {20, 0, -20}, true);
    ASSERT_NE(emptyShelf, nullptr);
    // Four watchers would put this enclosure first, but without food to fetch there is no task at
    // all.
    Watch(*lions, 4);
    EXPECT_EQ(manager->GetFeedTask(), nullptr) << "the only meat shelf is empty";
    EXPECT_TRUE(manager->FindNonEmptyItemSources().empty());

    StorageSite* first = FullShelf(MeatShelfB, {20, 0, 0});
    StorageSite* later = FullShelf(MeatShelfC, {20, 0, 20});
    ASSERT_NE(later, nullptr);
    const auto sources = manager->FindNonEmptyItemSources();
    // Sources are kept by item type, so the two full meat shelves give one entry. The empty shelf
    // was placed before them and is passed over.
    ASSERT_EQ(sources.size(), 1u);
    EXPECT_EQ(sources.at(ItemType::RedMeat), first) << "the first registered non-empty shelf";
    std::shared_ptr<FeedTask> task = manager->GetFeedTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->FoodSource(), first);

    // Food still in the trough: no feeder, however hungry the lion looks.
    Feed(*lions);
    // The lion still counts as hungry here, so only the food in the trough can be what holds the
    // task back.
    EXPECT_EQ(lions->CountHungryAnimals(), 1);
    EXPECT_EQ(manager->GetFeedTask(), nullptr);
}

TEST_F(TaskFinder, FeedOrderingByTable) {
    // Enclosures without a site compare by food count as if their foods differed.
    struct Case {
        const char* name;
        int leftWatchers, leftHungry, leftFood;
        int rightWatchers, rightHungry, rightFood;
        int expectedSign;
    };
    // A negative result puts the left enclosure first. In the second row the watchers are equal
    // and the right side has 2 hungry animals to 1, so it wins with +1 although the left has 9
    // food to 0.
    const Case cases[] = {
        {"watchers first", 3, 1, 0, 1, 2, 9, -1},
        {"then hungry animals", 1, 1, 9, 1, 2, 0, 1},
        {"then more food", 1, 2, 5, 1, 2, 3, -1},
        {"all equal", 2, 2, 4, 2, 2, 4, 0},
    };
    for (const Case& c : cases) {
        ZooSiteInfo left(nullptr, 0, c.leftWatchers, 2, c.leftHungry, 0);
        left.FoodCount = c.leftFood;
        ZooSiteInfo right(nullptr, 0, c.rightWatchers, 2, c.rightHungry, 0);
        right.FoodCount = c.rightFood;
        const int result = GameplayManager::CompareZooSiteInfoForFeedTask(left, right);
        // Reduces the result to -1, 0 or 1, so that only its sign counts and not its size.
        EXPECT_EQ((result > 0) - (result < 0), c.expectedSign) << c.name;
    }
}

// Both sites are lion zoos and eat the same food. Had the counts 9 and 1 been compared, the left
// would have come first.
TEST_F(TaskFinder, EnclosuresOfOneFoodAreEqualWhateverTheFoodCount) {
    ZooSite* a = PlaceZooAt(LionZooID, 1, {0, 0, 0});
    ZooSite* b = PlaceZooAt(SecondZooID, 1, {40, 0, 0});
    ZooSiteInfo left(a, 0, 1, 1, 1, 0);
    left.FoodCount = 9;
    ZooSiteInfo right(b, 0, 1, 1, 1, 0);
    right.FoodCount = 1;
    EXPECT_EQ(GameplayManager::CompareZooSiteInfoForFeedTask(left, right), 0);
}

TEST_F(TaskFinder, TheMostPooWinsBetweenEqualWatchersAndClaimedEnclosuresAreSkipped) {
    ZooSite* two = PlaceZooAt(LionZooID, 1, {0, 0, 0});
    ZooSite* five = PlaceZooAt(SecondZooID, 1, {40, 0, 0});
    EXPECT_EQ(manager->GetCleanPooTask(), nullptr) << "no poo anywhere";
    for (int i = 0; i < 2; ++i) DropPoo(*two);
    for (int i = 0; i < 5; ++i) DropPoo(*five);
    Watch(*two, 1);
    Watch(*five, 1);

    std::shared_ptr<CleanPooTask> task = manager->GetCleanPooTask();
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->TargetZooSite(), five);
    task->ClaimTask();
    EXPECT_EQ(manager->GetCleanPooTask()->TargetZooSite(), two);

    // Watchers come before the amount.
    Watch(*two, 1);
    // The enclosure with 5 poos has to be released first. Left claimed, it would be skipped
    // anyway, and the result would not show that 2 watchers beat 1.
    task->LeaveTask();
    EXPECT_EQ(manager->GetCleanPooTask()->TargetZooSite(), two);
}

TEST_F(TaskFinder, TheftNeedsAnAnimalToSpare) {
    ZooSite* lone = PlaceZooAt(LionZooID, 1, {0, 0, 0});
    // The choice involves chance, so the refusal is tried under several seeds.
    for (uint32_t seed : {1u, 2u, 3u}) {
        Random::InitState(seed);
        EXPECT_EQ(manager->FindZooSiteForTheft(), nullptr) << "the only lion stays";
    }
    ZooSite* pair = PlaceZooAt(SecondZooID, 2, {40, 0, 0});
    int drawnLone = 0;
    int drawnPair = 0;
    Random::InitState(5);
    for (int i = 0; i < 100; ++i) {
        Site* target = manager->FindZooSiteForTheft();
        drawnLone += target == lone;
        drawnPair += target == pair;
    }
    // A sum of 100 also shows that no draw came back empty once there were 1 + 2 = 3 lions. The
    // limits of 20 leave wide room around an even split.
    EXPECT_EQ(drawnLone + drawnPair, 100);
    EXPECT_GT(drawnLone, 20);
    EXPECT_GT(drawnPair, 20);
}

}  // namespace
}  // namespace ZooTest
