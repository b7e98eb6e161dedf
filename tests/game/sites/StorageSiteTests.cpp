/*
 * Checks a shelf that hands out food: its wiring, refilling, locking, choice of food and behaviour
 * on bad configuration. PlaceShelf puts a shelf into the fixture's scene, and its third argument
 * says whether the shelf starts out working. FillStorage returns how many items it made, which the
 * tests compare with the container's count and its capacity of 12. A shelf that is locked or has
 * no record makes nothing and returns 0.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "ServiceSiteFixture.h"
#include "engine/core/Log.h"
#include "game/items/ItemContainer.h"
#include "game/player/PlayerController.h"
#include "game/sites/StorageSite.h"

namespace {

using ServiceSiteTest::MeatShelfA;

class StorageSiteTest : public ServiceSiteTest::Scene {
protected:
    static int CountOf(const ItemContainer* container) { return container->Count(); }
    // Counts the objects of the whole world, so it also reveals an item that was made and never
    // reached the container.
    int Objects() { return static_cast<int>(app.GetWorld().ObjectCount()); }
};

TEST_F(StorageSiteTest, AWorkingShelfIsAFoodSourceWiredToItsTemplate) {
    StorageSite* shelf = PlaceShelf(MeatShelfA, {4, 0, 0}, true);
    ASSERT_NE(shelf, nullptr);
    EXPECT_TRUE(shelf->IsRegistered());
    EXPECT_EQ(shelf->ItemType(), ItemType::RedMeat);
    ASSERT_NE(shelf->Config(), nullptr);
    EXPECT_EQ(shelf->Config()->UnlockCost, 40);

    ItemContainer* stock = shelf->ItemContainer();
    ASSERT_NE(stock, nullptr);
    EXPECT_TRUE(stock->IsInitialized());
    EXPECT_EQ(stock->Type, ContainerType::Source);
    EXPECT_EQ(stock->ItemType, ItemType::RedMeat);
    EXPECT_EQ(stock->Capacity(), 12);
    EXPECT_EQ(shelf->FetchItemPoint()->GetGameObject()->Name(), "FetchPoint");
    EXPECT_TRUE(shelf->ContainerStateObservable().IsValid());

    auto sources = manager->ItemSources();
    // Compares the whole list, so a second source or a duplicate entry of this shelf would fail
    // too.
    EXPECT_EQ(sources, std::vector<IItemSource*>{shelf});
    EXPECT_EQ(manager->GetTruckFillableStorageSites(), std::vector<IItemSource*>{shelf});
    EXPECT_TRUE(manager->HasStorageSite());
}

TEST_F(StorageSiteTest, FillStorageTopsUpToCapacityAndAFullShelfMakesNothing) {
    StorageSite* shelf = PlaceShelf(MeatShelfA, {4, 0, 0}, true);
    ItemContainer* stock = shelf->ItemContainer();

    EXPECT_EQ(shelf->FillStorage(), 12);
    EXPECT_EQ(stock->Count(), 12);
    Item* first = nullptr;
    ASSERT_TRUE(stock->RemoveItem(first));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Type(), ItemType::RedMeat);
    // rfind from position 0 can match only at the start, so this is a prefix test: any suffix
    // after "RedMeat" is accepted.
    EXPECT_EQ(first->GetGameObject()->Name().rfind("RedMeat", 0), 0u);
    // Fresh food flies in from the shelf's own place.
    EXPECT_TRUE(first->IsMoving());

    // Four more after the first make five taken, which leaves 7 of 12, so the refill has to report
    // 5 and not 12.
    for (int i = 0; i < 4; ++i) {
        Item* taken = nullptr;
        ASSERT_TRUE(stock->RemoveItem(taken));
    }
    EXPECT_EQ(shelf->FillStorage(), 5);
    EXPECT_EQ(stock->Count(), 12);

    // Lets the earlier steps settle before the baseline is taken, so that a later change in the
    // object count can only come from the fill on a full shelf.
    Frames(2);
    const int before = Objects();
    EXPECT_EQ(shelf->FillStorage(), 0);
    Frames(1);
    EXPECT_EQ(Objects(), before);
    EXPECT_EQ(stock->Count(), 12);
}

TEST_F(StorageSiteTest, ALockedShelfShowsItsPriceAndTakesNothing) {
    StorageSite* shelf = PlaceShelf(MeatShelfA, {4, 0, 0}, false);
    EXPECT_FALSE(shelf->IsRegistered());
    EXPECT_TRUE(manager->ItemSources().empty());
    ASSERT_NE(shelf->GetUnlockInteractRegion(), nullptr);
    EXPECT_TRUE(shelf->GetUnlockInteractRegion()->GetGameObject()->ActiveSelf());
    EXPECT_EQ(shelf->FillStorage(), 0);
    EXPECT_EQ(shelf->ItemContainer()->Count(), 0);

    // Nothing but the lock changes between the two fills, so the step from 0 to 12 is due to the
    // unlock alone.
    shelf->TryUnlockAutomatically();
    EXPECT_TRUE(shelf->IsRegistered());
    EXPECT_EQ(shelf->FillStorage(), 12);
}

// The template serves every food: a grass shelf makes grass.
TEST_F(StorageSiteTest, TheFoodIsChosenPerShelf) {
    StorageSite* shelf = PlaceShelf(PersistenceTest::StorageID, {4, 0, 0}, true, ItemType::Grass);
    ASSERT_TRUE(shelf->IsRegistered());
    EXPECT_EQ(shelf->ItemContainer()->ItemType, ItemType::Grass);
    EXPECT_EQ(shelf->FillStorage(), 12);
    Item* item = nullptr;
    ASSERT_TRUE(shelf->ItemContainer()->RemoveItem(item));
    EXPECT_EQ(item->Type(), ItemType::Grass);
}

TEST_F(StorageSiteTest, ThePlayerTakesFoodByStandingOnTheShelfsRegion) {
    StorageSite* shelf = PlaceShelf(MeatShelfA, {4, 0, 0}, true);
    shelf->FillStorage();
    // New food is still flying in just after a fill, so it is given a second to land before the
    // player arrives.
    Seconds(1.0f);
    const glm::vec3 region = shelf->GetTransform()->Find("Working/ItemRegion")->Position();
    GameObject* player = assets->Instantiate("player/Player");
    ASSERT_NE(player, nullptr);
    player->GetTransform()->SetPosition(region);
    auto* controller = player->GetComponent<PlayerController>();
    Seconds(2.0f);
    // The capacity of the hands is read and not written as a number: if they held 3, the shelf
    // would keep 9. This works as long as the hands hold no more than the shelf's 12.
    const int hands = controller->Hands()->Capacity();
    EXPECT_EQ(controller->Hands()->Count(), hands);
    EXPECT_EQ(shelf->ItemContainer()->Count(), 12 - hands);
}

// One way to misconfigure a shelf. The name becomes part of the test's name, where googletest
// allows only letters, digits and underscores, and each must be unique.
struct BadShelf {
    const char* name;
    int id;  // 0: none
    const char* expected;
};

class StorageSiteBadData : public StorageSiteTest,
                           public ::testing::WithParamInterface<BadShelf> {};

// A shelf the configuration does not know stays locked and says which one it is.
TEST_P(StorageSiteBadData, StaysLockedWithALineNamingTheShelf) {
    // Starts before the shelf is placed, since the line is logged while the shelf is being set up.
    Log::Capture log;
    StorageSite* shelf = Place<StorageSite>("sites/MeatShelf", {4, 0, 0}, [&](StorageSite& s) {
        // Zero leaves the identifier field as the template has it, which is the case of a shelf
        // that names none.
        if (GetParam().id == 0) return;
        RecordRef<UniqueGuidRef> identifier;
        identifier.Set("shelf", Identifier(GetParam().id));
        ServiceSiteTest::SetField(s, "identifier", identifier);
    });
    ASSERT_NE(shelf, nullptr);
    EXPECT_FALSE(shelf->IsRegistered());
    EXPECT_EQ(shelf->StateData(), nullptr);
    EXPECT_TRUE(log.Contains(GetParam().expected)) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("'MeatShelf'")) << ::testing::PrintToString(log.Lines());
    // With StateData null, a fill and two frames of updates must still pass without touching a
    // record.
    EXPECT_EQ(shelf->FillStorage(), 0);
    Frames(2);
}

INSTANTIATE_TEST_SUITE_P(Shelves, StorageSiteBadData,
                         ::testing::Values(BadShelf{"NoIdentifier", 0, "has no identifier"},
                                           BadShelf{"UnknownIdentifier", 999,
                                                    "no configuration for storage site 999"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
