/*
 * Runs a trash bin site in a small scene and checks how it takes in and destroys items. Each test
 * places the bin, puts items into its container or into the player's hands, and lets simulated
 * time pass. Once its state change reaches the bin, it empties the container and sends the items
 * off one by one to its destroy point. The tests keep a Ref to items they want to follow, and a
 * Ref that tests false is their proof that the object was destroyed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ServiceSiteFixture.h"
#include "engine/core/Log.h"
#include "game/items/ItemContainer.h"
#include "game/player/PlayerController.h"
#include "game/sites/TrashBinSite.h"

namespace {

class TrashBinTest : public ServiceSiteTest::Scene {
protected:
    // All items start at the same point, so a later difference in position comes from the bin
    // moving them. The returned Refs do not keep the items alive: they turn false once the bin
    // destroys them.
    std::vector<Ref<Item>> MakePoo(int count, glm::vec3 at) {
        std::vector<Ref<Item>> poo;
        for (int i = 0; i < count; ++i) {
            GameObject* o = assets->Instantiate("items/Poo");
            o->GetTransform()->SetPosition(at);
            poo.emplace_back(o->GetComponent<Item>());
        }
        return poo;
    }
};

TEST_F(TrashBinTest, WorksFromCreationAsTheRegistrysBin) {
    auto* bin = Place<TrashBinSite>("sites/TrashBin", {-6, 0, 2});
    ASSERT_NE(bin, nullptr);
    EXPECT_TRUE(bin->IsRegistered());
    EXPECT_EQ(bin->Config(), nullptr);
    EXPECT_EQ(bin->StateData(), nullptr);
    ItemContainer* mouth = bin->TrashContainer();
    ASSERT_NE(mouth, nullptr);
    EXPECT_EQ(mouth->Type, ContainerType::Sink);
    EXPECT_EQ(mouth->ItemType, ItemType::Any);
    // Comparing the whole list also proves that the bin was registered once and not twice.
    EXPECT_EQ(manager->TrashBinSites(), std::vector<Site*>{bin});
    EXPECT_EQ(manager->GetClosestTrashBinSite({0, 0, 0}), bin);
    EXPECT_EQ(bin->AgentStopPoint()->GetGameObject()->Name(), "AgentStopPoint");
}

// Five at once leave 0.1 s apart, each hopping into the bin for half a second and vanishing.
TEST_F(TrashBinTest, FiveItemsLeaveForTheDestroyPointATenthOfASecondApart) {
    auto* bin = Place<TrashBinSite>("sites/TrashBin", {-6, 0, 2});
    ItemContainer* mouth = bin->TrashContainer();
    const glm::vec3 drop = bin->GetTransform()->Find("Working/DestroyPoint")->Position();
    std::vector<Ref<Item>> poo = MakePoo(5, {0, 0, 0});
    for (const Ref<Item>& item : poo) ASSERT_TRUE(mouth->AddItem(item.Get()));
    EXPECT_EQ(mouth->Count(), 5);

    // The bin hears of its new state one frame later and empties itself at once.
    Frames(1);
    EXPECT_EQ(mouth->Count(), 0);
    // These positions are the baseline for leftAfter, taken after the container was emptied but
    // before the first item has visibly moved.
    std::vector<glm::vec3> held;
    for (const Ref<Item>& item : poo) held.push_back(item->GetTransform()->Position());

    // Items removed last went in last: the bin takes the top first, so the k-th to leave is
    // poo[4 - k].
    auto leftAfter = [&](int k) {
        // With k = 0 this picks poo[4], with k = 4 poo[0]. A destroyed item yields false, as if it
        // had never left, so the helper is only meaningful while the items still exist.
        const Item* item = poo[static_cast<size_t>(4 - k)].Get();
        return item && item->GetTransform()->Position() != held[static_cast<size_t>(4 - k)];
    };
    // The samples fall midway between departures, at 0.05, 0.15 and 0.35 s, so a frame of rounding
    // cannot change the result. At 0.35 s the fourth item (0.3 s) has gone and the fifth (0.4 s)
    // has not.
    Seconds(0.05f);
    EXPECT_TRUE(leftAfter(0));
    EXPECT_FALSE(leftAfter(1));
    Seconds(0.1f);
    EXPECT_TRUE(leftAfter(1));
    EXPECT_FALSE(leftAfter(2));
    Seconds(0.2f);
    EXPECT_TRUE(leftAfter(3));
    EXPECT_FALSE(leftAfter(4));

    // The last leaves at 0.4 s and lands at 0.9 s; the first vanishes until 1.0 s.
    Seconds(0.6f);
    // The clock is now at 0.95 s, inside the short window in which all five have landed and none
    // has vanished yet.
    for (const Ref<Item>& item : poo) {
        ASSERT_TRUE(item);
        EXPECT_NEAR(glm::distance(item->GetTransform()->Position(), drop), 0.0f, 1e-3f);
    }
    Seconds(0.8f);
    for (const Ref<Item>& item : poo) EXPECT_FALSE(item) << "the poo is gone";
    EXPECT_TRUE(mouth->IsEmpty());
}

TEST_F(TrashBinTest, ThePlayerEmptiesItsHandsIntoTheBinByStandingThere) {
    auto* bin = Place<TrashBinSite>("sites/TrashBin", {-6, 0, 2});
    GameObject* player = assets->Instantiate("player/Player");
    auto* controller = player->GetComponent<PlayerController>();
    ItemContainer* hands = controller->Hands();
    for (const Ref<Item>& item : MakePoo(3, {0, 0, 0})) ASSERT_TRUE(hands->AddItem(item.Get()));
    Seconds(0.5f);
    player->GetTransform()->SetPosition(
        bin->GetTransform()->Find("Working/ItemRegion")->Position());
    Seconds(3.0f);
    // Both counts matter: the items must leave the hands and must not stay behind in the bin.
    EXPECT_EQ(hands->Count(), 0);
    EXPECT_EQ(bin->TrashContainer()->Count(), 0);
}

TEST_F(TrashBinTest, WithoutADestroyPointTheTrashVanishesAtTheBin) {
    // The capture has to be open before the bin is placed, because the message is expected as soon
    // as Place returns.
    Log::Capture log;
    auto* bin = Place<TrashBinSite>("sites/TrashBin", {-6, 0, 2}, [](TrashBinSite& b) {
        ServiceSiteTest::SetField(b, "destroyPoint", Ref<::Transform>());
    });
    EXPECT_TRUE(log.Contains("'TrashBin' has no destroyPoint"))
        << ::testing::PrintToString(log.Lines());
    std::vector<Ref<Item>> poo = MakePoo(2, {0, 0, 0});
    for (const Ref<Item>& item : poo) bin->TrashContainer()->AddItem(item.Get());
    Seconds(2.0f);
    for (const Ref<Item>& item : poo) EXPECT_FALSE(item);
}

}  // namespace
