/*
 * Runs grass plots and seaweed beds built from shipped templates through simulated frames, and
 * checks what grows, what can be picked and what is written to the record. Tests usually prepare a
 * record first and then place the site, because the site takes its slots and prices from that
 * record as it wakes. Time then advances through Seconds or Frames, so a plant's state depends on
 * how many frames have run. PlaceGrass and PaySlot carry the shared steps for grass and for buying
 * slots, and a second, parameterised suite feeds broken data to the same plot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/physics/Collider.h"
#include "game/items/PickupableItem.h"
#include "game/items/SlotItemContainers.h"
#include "game/persistence/ProductionSiteStateData.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/sites/GrassProductionSite.h"
#include "game/sites/PolymorphPlant.h"
#include "game/sites/ProductionFixture.h"
#include "game/sites/SeaweedProductionSite.h"

namespace {

using Faunel::Data::GrassProductionSiteStateData;
using Faunel::Data::SeaweedProductionSiteStateData;
using Faunel::Data::UnlockState;
using ProductionTest::GrassGrow;
using ProductionTest::GrassID;
using ProductionTest::SeaweedGrow;
using ProductionTest::SeaweedID;

bool SameState(const UnlockState& a, const UnlockState& b) {
    return a.Unlocked == b.Unlocked && a.UnlockPrice == b.UnlockPrice;
}

class PlantPlot : public ProductionTest::Scene {
protected:
    GrassProductionSiteStateData* record = nullptr;
    int pulses = 0;
    Rx::Disposable pulseWatch;

    // With no argument the record keeps its loaded slot state, where the tutorial's free slot is
    // still to be granted. Otherwise the price is that of the next slot: 1 owned gives 100 and 2
    // owned gives 250, matching the configured costs {0, 100, 250}. Pass at most 2, since a third
    // owned slot would leave nothing to sell.
    GrassProductionSite* PlaceGrass(int slotsOwned = 0) {
        record = &Bought<GrassProductionSiteStateData>(ItemType::Grass, GrassID);
        if (slotsOwned > 0) {
            record->SlotCount = slotsOwned;
            record->CurrentSlotUnlockState = UnlockState{false, slotsOwned == 1 ? 100 : 250};
        }
        pulseWatch = record->ObservableState().Subscribe([this] { ++pulses; });
        // Cleared after subscribing, so a notification delivered by the subscription itself is not
        // counted, while one raised as the site is created would be.
        pulses = 0;
        return Place<GrassProductionSite>("sites/GrassPlot", GrassID);
    }
    // Gives null for a slot with no plant, so callers can compare the result directly before and
    // after a harvest.
    static PickupableItem* PlantIn(PlantProductionSite* site, int slot) {
        GameObject* plant = site->SpawnedPlant(slot);
        return plant ? plant->GetComponent<PickupableItem>() : nullptr;
    }
    static PolymorphPlant* LookOf(PickupableItem* item) {
        return item->GetComponent<PolymorphPlant>();
    }
    static glm::vec3 GraphicsScale(PickupableItem* item) {
        return item->GetTransform()->Find("Model")->LocalScale();
    }
    static ::Transform* SlotPoint(PlantProductionSite* site, int slot, const char* point) {
        return site->GetTransform()->Find("Working/Slots/Slot" + std::to_string(slot) + "/" +
                                          point);
    }
    // Pays the open slot region as the player would, standing on it with enough money.
    void PaySlot(PlantProductionSite* site) {
        UnlockInteractRegion* region = site->SlotUnlockRegion();
        ASSERT_NE(region, nullptr);
        // The raw pointer cannot tell when the region is gone. The Ref turns false at that moment,
        // which ends the loop and marks the slot as paid. Neither may be dereferenced afterwards.
        Ref<UnlockInteractRegion> paying = region;
        SetMoney(100000);
        region->OnEnter();
        // Allows up to 1200 frames, 20 s at the fixture's 60 frames per second, so a payment that
        // never completes fails the test instead of hanging it.
        for (int frame = 0; frame < 1200 && paying; ++frame) app.Frame();
        ASSERT_FALSE(paying) << "the slot was never paid for";
    }
};

TEST_F(PlantPlot, AFreeFirstSlotGetsNoRegionAndGrowsNothingUntilTheTutorialGrantsIt) {
    GrassProductionSite* site = PlaceGrass();
    ASSERT_TRUE(site->IsRegistered());
    Seconds(5.0f);
    EXPECT_EQ(site->SlotUnlockRegion(), nullptr);
    // Walks the places of the template, which has more of them than the three slots this record
    // can own, so the unused places are checked to be empty as well.
    for (int slot = 0; slot < site->SlotEntryCount(); ++slot)
        EXPECT_EQ(site->SpawnedPlant(slot), nullptr) << slot;
    EXPECT_EQ(site->ItemContainer()->Capacity(), 3);
    const int savesBefore = store.FlushCount();

    site->TryUnlockAutomaticallyFirstSlot();
    EXPECT_EQ(record->SlotCount, 1);
    // The grant moves the price on to the cost at index 1, which is 100. The new region therefore
    // hangs at slot 1, the first one not owned.
    EXPECT_TRUE(SameState(record->CurrentSlotUnlockState, UnlockState{false, 100}));
    EXPECT_EQ(pulses, 1);
    EXPECT_NE(site->SpawnedPlant(0), nullptr);
    UnlockInteractRegion* region = site->SlotUnlockRegion();
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->PriceInMoney(), 100);
    EXPECT_EQ(region->GetTransform()->Parent(), SlotPoint(site, 1, "UnlockPoint"));
    EXPECT_EQ(store.FlushCount(), savesBefore) << "the tutorial saves the game itself";

    // A second grant changes nothing.
    GameObject* firstPlant = site->SpawnedPlant(0);
    site->TryUnlockAutomaticallyFirstSlot();
    EXPECT_EQ(record->SlotCount, 1);
    EXPECT_EQ(site->SpawnedPlant(0), firstPlant);
}

TEST_F(PlantPlot, APlantRisesToItsSlotGrowsAndThenWaitsToBePicked) {
    GrassProductionSite* site = PlaceGrass(1);
    PickupableItem* plant = PlantIn(site, 0);
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(plant->GetTransform()->Parent(), site->GetTransform()->Find("Working/Plants"));
    EXPECT_NEAR(plant->GetTransform()->Position().y, SlotPoint(site, 0, "Spawn")->Position().y,
                1e-4f);
    EXPECT_EQ(LookOf(plant)->CurrentState(), PolymorphPlant::State::Little);
    EXPECT_EQ(GraphicsScale(plant), glm::vec3(0.6f));
    EXPECT_FALSE(plant->IsPickupable());

    Seconds(0.6f);
    const glm::vec3 idle = SlotPoint(site, 0, "Idle")->Position();
    EXPECT_LT(glm::distance(plant->GetTransform()->Position(), idle), 1e-3f);
    EXPECT_EQ(plant->GetTransform()->Parent(), site->GetTransform()->Find("Working/Plants"))
        << "grass stays among the plot's plants";

    Seconds(GrassGrow - 0.2f);  // just before the growing time (plus the rise) is over
    EXPECT_EQ(LookOf(plant)->CurrentState(), PolymorphPlant::State::Little);
    Seconds(0.3f);
    EXPECT_EQ(LookOf(plant)->CurrentState(), PolymorphPlant::State::FullyGrown);
    // Looking grown and being pickable are separate steps: the plant enters the container's count
    // and accepts a pickup only after a further delay.
    EXPECT_FALSE(plant->IsPickupable());
    EXPECT_EQ(site->ItemContainer()->Count(), 0);

    Seconds(0.5f);
    EXPECT_TRUE(plant->IsPickupable());
    EXPECT_TRUE(plant->InteractRegionCollider()->Enabled());
    EXPECT_EQ(site->ItemContainer()->Count(), 1);
    EXPECT_EQ(GraphicsScale(plant), glm::vec3(1.0f));
}

TEST_F(PlantPlot, PickingAPlantRegrowsThatSlotAtOnceAndLeavesTheOthers) {
    GrassProductionSite* site = PlaceGrass(2);
    // The extra second covers the rise before growing and the delay after it, so both plants are
    // ready to be picked.
    Seconds(GrassGrow + 1.0f);
    PickupableItem* first = PlantIn(site, 0);
    PickupableItem* second = PlantIn(site, 1);
    ASSERT_TRUE(first && second && first->IsPickupable() && second->IsPickupable());
    ASSERT_EQ(site->ItemContainer()->Count(), 2);

    ItemContainer* hands = MakeHands();
    ASSERT_TRUE(Take(hands, first));
    EXPECT_EQ(hands->Count(), 1);
    EXPECT_EQ(LookOf(first)->CurrentState(), PolymorphPlant::State::Item);
    EXPECT_EQ(GraphicsScale(first), glm::vec3(1.0f, 0.6f, 1.0f));
    EXPECT_FALSE(first->IsPickupable());

    // Read with no frame in between: the replacement must already stand in slot 0 when Take
    // returns, and it must be a different object from the one now in the hands.
    PickupableItem* regrown = PlantIn(site, 0);
    ASSERT_NE(regrown, nullptr);
    EXPECT_NE(regrown, first);
    EXPECT_EQ(LookOf(regrown)->CurrentState(), PolymorphPlant::State::Little);
    EXPECT_EQ(PlantIn(site, 1), second);
    EXPECT_TRUE(second->IsPickupable());
    // The count may settle a little after the pickup, so it is read two frames later. It is 1
    // because the regrown plant is still little and only the second one is ready.
    Frames(2);
    EXPECT_EQ(site->ItemContainer()->Count(), 1);

    // The picked plant left with its carrier and is no longer the plot's.
    Seconds(1.0f);
    EXPECT_EQ(first->GetTransform()->Parent()->GetGameObject()->Name(), "Slot0");
    EXPECT_TRUE(first->GetGameObject()->IsAlive());
}

TEST_F(PlantPlot, BuyingEverySlotLeavesTheRecordUnlockedAndNoRegion) {
    GrassProductionSite* site = PlaceGrass(1);
    PaySlot(site);
    EXPECT_EQ(record->SlotCount, 2);
    EXPECT_TRUE(SameState(record->CurrentSlotUnlockState, UnlockState{false, 250}));
    // PaySlot sets the balance to 100000 first, so exactly the price of slot 1 is missing.
    EXPECT_EQ(Data().Money, 100000 - 100);
    EXPECT_NE(site->SpawnedPlant(1), nullptr);
    ASSERT_NE(site->SlotUnlockRegion(), nullptr);
    EXPECT_EQ(site->SlotUnlockRegion()->GetTransform()->Parent(),
              SlotPoint(site, 2, "UnlockPoint"));
    // Looks in the flushed text rather than the live record, which shows that the purchase reached
    // the store.
    EXPECT_NE(store.FlushedString("GameplayData").value_or("").find("\"SlotCount\":2"),
              std::string::npos)
        << "a bought slot is saved at once";

    PaySlot(site);
    EXPECT_EQ(record->SlotCount, 3);
    // With no slot left to sell, the state becomes unlocked at price 0, and that goes together
    // with the missing region. Index 3 stays empty although the template has a place there.
    EXPECT_TRUE(SameState(record->CurrentSlotUnlockState, UnlockState{true, 0}));
    EXPECT_EQ(site->SlotUnlockRegion(), nullptr);
    for (int slot = 0; slot < 3; ++slot) EXPECT_NE(site->SpawnedPlant(slot), nullptr) << slot;
    EXPECT_EQ(site->SpawnedPlant(3), nullptr);
    EXPECT_EQ(pulses, 2);
}

TEST_F(PlantPlot, APartlyPaidSlotKeepsItsRemainingPriceAfterARestart) {
    GrassProductionSite* site = PlaceGrass(1);
    UnlockInteractRegion* region = site->SlotUnlockRegion();
    ASSERT_NE(region, nullptr);
    // Less than the price on purpose: all 30 is taken during the 3 s on the region, and the record
    // keeps 100 - 30 = 70 as the price still to pay.
    SetMoney(30);
    region->OnEnter();
    Seconds(3.0f);
    region->OnExit();
    const int remaining = record->CurrentSlotUnlockState.UnlockPrice;
    EXPECT_EQ(remaining, 100 - 30);
    EXPECT_FALSE(record->CurrentSlotUnlockState.Unlocked);

    // The zone is left and entered again: a new plot over the same record.
    Object::Destroy(site->GetGameObject()->GetTransform()->Parent()->GetGameObject());
    Frames(1);
    GrassProductionSite* again = Place<GrassProductionSite>("sites/GrassPlot", GrassID);
    ASSERT_NE(again->SlotUnlockRegion(), nullptr);
    EXPECT_EQ(again->SlotUnlockRegion()->PriceInMoney(), remaining);
    EXPECT_EQ(record->SlotCount, 1);
    // Plants are not kept: the owned slot grows again from the start.
    PickupableItem* plant = PlantIn(again, 0);
    ASSERT_NE(plant, nullptr);
    EXPECT_EQ(LookOf(plant)->CurrentState(), PolymorphPlant::State::Little);
}

TEST_F(PlantPlot, ALockedPlotGrowsNothingUntilItIsBought) {
    // Uses RecordOf rather than Bought, so the site itself stays locked although its record
    // already owns a slot. That slot must not grow, and the tutorial grant must do nothing, until
    // the site is unlocked.
    record = &RecordOf<GrassProductionSiteStateData>(ItemType::Grass, GrassID);
    record->SlotCount = 1;
    record->CurrentSlotUnlockState = UnlockState{false, 100};
    GrassProductionSite* site = Place<GrassProductionSite>("sites/GrassPlot", GrassID);
    site->TryUnlockAutomaticallyFirstSlot();
    Seconds(1.0f);
    EXPECT_FALSE(site->IsRegistered());
    EXPECT_EQ(site->SpawnedPlant(0), nullptr);
    EXPECT_EQ(site->SlotUnlockRegion(), nullptr);

    site->TryUnlockAutomatically();
    Seconds(1.0f);  // the unlock animation
    EXPECT_TRUE(site->IsRegistered());
    EXPECT_NE(site->SpawnedPlant(0), nullptr);
    ASSERT_NE(site->SlotUnlockRegion(), nullptr);
    EXPECT_EQ(site->SlotUnlockRegion()->PriceInMoney(), 100);
}

TEST_F(PlantPlot, TheTutorialGrantWithTheCameraWaitsForTheFocusAndThenLetsItGo) {
    GrassProductionSite* site = PlaceGrass();
    int done = 0;
    site->TryUnlockAutomaticallyFirstSlotWithAnimation([&done] { ++done; });
    EXPECT_TRUE(guide->HasActiveFocusSession());
    // 2.4 s is just short of the 2.5 s at which the slot is granted, and the next 0.2 s passes it.
    // The done action comes later still, together with the end of the focus session.
    Seconds(2.4f);  // 1 s before the camera moves, then 1.5 s on the plot
    EXPECT_EQ(record->SlotCount, 0);
    Seconds(0.2f);
    EXPECT_EQ(record->SlotCount, 1);
    EXPECT_NE(site->SpawnedPlant(0), nullptr);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(guide->HasActiveFocusSession());
    Seconds(1.6f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(guide->HasActiveFocusSession());

    // Once a slot is owned, the done action runs at once and the camera stays where it is.
    site->TryUnlockAutomaticallyFirstSlotWithAnimation([&done] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(guide->HasActiveFocusSession());
    // An empty action must be accepted too. There is nothing to check afterwards; returning
    // without a crash is the test.
    site->TryUnlockAutomaticallyFirstSlotWithAnimation(nullptr);
}

TEST_F(PlantPlot, SeaweedSettlesOntoItsSlotAndStirsTheWater) {
    auto& seaweed = Bought<SeaweedProductionSiteStateData>(ItemType::SeaWeed, SeaweedID);
    // Hides the fixture's counter of the same name, which belongs to the grass record. It is not
    // cleared after subscribing, so the expected total of 1 spans the subscription, the placing
    // and the purchase.
    int pulses = 0;
    Rx::Disposable watch = seaweed.ObservableState().Subscribe([&pulses] { ++pulses; });
    SeaweedProductionSite* site = Place<SeaweedProductionSite>("sites/SeaweedBed", SeaweedID);
    GameObject* ripples = SlotPoint(site, 0, "Ripples")->GetGameObject();
    EXPECT_FALSE(ripples->ActiveSelf());
    // Its first slot is bought like the others.
    ASSERT_NE(site->SlotUnlockRegion(), nullptr);
    EXPECT_EQ(site->SlotUnlockRegion()->PriceInMoney(), 40);
    PaySlot(site);
    EXPECT_EQ(seaweed.SlotCount, 1);
    EXPECT_TRUE(SameState(seaweed.CurrentSlotUnlockState, UnlockState{false, 90}));
    EXPECT_EQ(pulses, 1) << "seaweed records do not pulse on a slot change";

    PickupableItem* plant = PlantIn(site, 0);
    ASSERT_NE(plant, nullptr);
    EXPECT_TRUE(ripples->ActiveSelf());
    GameObject* frond = plant->GetTransform()->Find("Model/Plant")->GetGameObject();
    GameObject* bundle = plant->GetTransform()->Find("Model/Bundle")->GetGameObject();
    EXPECT_TRUE(frond->ActiveSelf());
    EXPECT_FALSE(bundle->ActiveSelf());
    Seconds(0.6f);
    // Unlike grass, a settled frond becomes a child of its slot's Idle point.
    EXPECT_EQ(plant->GetTransform()->Parent(), SlotPoint(site, 0, "Idle"));

    Seconds(SeaweedGrow + 0.5f);
    ASSERT_TRUE(plant->IsPickupable());
    EXPECT_TRUE(frond->ActiveSelf());
    ItemContainer* hands = MakeHands();
    ASSERT_TRUE(Take(hands, plant));
    // The growing look stays on while the plant is ripe and gives way to the bundle at the pickup.
    EXPECT_FALSE(frond->ActiveSelf());
    EXPECT_TRUE(bundle->ActiveSelf());
    EXPECT_NE(PlantIn(site, 0), plant);
}

TEST_F(PlantPlot, TheKeeperWalkingOverAGrownPlantCarriesItOff) {
    GameObject* floor = GameObject::Create("Floor");
    floor->GetTransform()->SetPosition({0, -0.5f, 0});
    // The box is 1 high and centred at -0.5, so its top lies at height 0, where the keeper is
    // placed.
    floor->AddComponent<BoxCollider>()->Size = {40, 1, 40};
    GrassProductionSite* site = PlaceGrass(1);
    Seconds(GrassGrow + 1.0f);
    PickupableItem* plant = PlantIn(site, 0);
    ASSERT_TRUE(plant && plant->IsPickupable());

    // From in front of the plot straight down the first column, over slot 0.
    const glm::vec3 slot = SlotPoint(site, 0, "Idle")->Position();
    GameObject* keeper = assets->Instantiate("player/Player");
    ASSERT_NE(keeper, nullptr);
    keeper->GetTransform()->SetPosition({slot.x, 0.0f, slot.z + 4.0f});
    // Input takes ownership through the unique_ptr. The raw pointer is kept to name the source for
    // removal and must not be used after that.
    auto* stick = new ScriptedInputSource({{0.0, 0.0f, -1.0f}});
    Input::AddSource(std::unique_ptr<IInputSource>(stick));
    auto* hands = keeper->GetComponentInChildren<ListItemContainer>();
    ASSERT_NE(hands, nullptr);
    // Stops at the first item, at most 5 s in. The replacement plant needs over 2 s to grow, so
    // the hands hold exactly one when they are checked.
    for (int frame = 0; frame < 300 && hands->Count() == 0; ++frame) app.Frame();
    Input::RemoveSource(stick);

    EXPECT_EQ(hands->Count(), 1);
    EXPECT_EQ(hands->ItemAt(0), plant);
    EXPECT_EQ(LookOf(plant)->CurrentState(), PolymorphPlant::State::Item);
    EXPECT_NE(PlantIn(site, 0), nullptr);
    EXPECT_NE(PlantIn(site, 0), plant);
}

// Bad data gives a line naming the site and what is wrong, and a site that stays locked.
struct BadPlot {
    // Becomes the suffix of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Handed to Place, where 0 means that no identifier is set at all.
    int id;
    ItemType itemType;
    // A part of the log line, not the whole of it; the site's own name is checked separately.
    const char* expected;
};

class BadPlotData : public ProductionTest::Scene, public ::testing::WithParamInterface<BadPlot> {};

TEST_P(BadPlotData, IsToldAndLeavesTheSiteLocked) {
    const BadPlot& c = GetParam();
    // Must exist before the site is placed, because the complaint is logged as the site wakes.
    Log::Capture log;
    GrassProductionSite* site =
        Place<GrassProductionSite>("sites/GrassPlot", c.id, [&c](GrassProductionSite& s) {
            ASSERT_TRUE(ProductionTest::SetField(s, "itemType", c.itemType));
        });
    Seconds(1.0f);
    ASSERT_NE(site, nullptr);
    EXPECT_FALSE(site->IsRegistered());
    EXPECT_EQ(site->StateData(), nullptr);
    EXPECT_TRUE(log.Contains("GrassProductionSite: 'GrassPlot'"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains(c.expected)) << ::testing::PrintToString(log.Lines());
}

// The cases fail at different points: 99 finds no record, 0 has nothing to look up, and 33 finds a
// record of the chicken type, which a grass plot cannot use.
INSTANTIATE_TEST_SUITE_P(
    Sites, BadPlotData,
    ::testing::Values(BadPlot{"NoRecord", ProductionTest::UnknownID, ItemType::Grass,
                              "no grass plot record for identifier 99"},
                      BadPlot{"NoIdentifier", 0, ItemType::Grass, "has no identifier"},
                      BadPlot{"ChickenRecordOnAGrassPlot", ProductionTest::ChickenID,
                              ItemType::ChickenMeat, "not a grass plot record"}),
    [](const ::testing::TestParamInfo<BadPlot>& info) { return std::string(info.param.name); });

TEST_F(PlantPlot, MorePricedSlotsThanPlacesAreNeverOfferedAndASlotWithoutAPlaceIsSkipped) {
    auto& wide = Bought<GrassProductionSiteStateData>(ItemType::Grass, ProductionTest::WideFieldID);
    // Slots 0 to 5 have places and grow. Slot 6 is owned but has none, so it is logged and
    // skipped, and slot 7, still for sale at 7, gets no region.
    wide.SlotCount = 7;  // more than the plot's six places
    wide.CurrentSlotUnlockState = UnlockState{false, 7};
    Log::Capture log;
    GrassProductionSite* site =
        Place<GrassProductionSite>("sites/GrassPlot", ProductionTest::WideFieldID);
    EXPECT_TRUE(log.Contains("has places for 6 slots in grassSlotConfigs but 8 are configured"))
        << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains("has no place for slot 6"));
    for (int slot = 0; slot < 6; ++slot) EXPECT_NE(site->SpawnedPlant(slot), nullptr) << slot;
    EXPECT_EQ(site->SlotUnlockRegion(), nullptr);
}

TEST_F(PlantPlot, APlotWithoutAContainerStillGrowsPlantsToPick) {
    Bought<GrassProductionSiteStateData>(ItemType::Grass, GrassID).SlotCount = 1;
    Log::Capture log;
    GrassProductionSite* site =
        Place<GrassProductionSite>("sites/GrassPlot", GrassID, [](GrassProductionSite& s) {
            // An empty reference replaces the template's container before the plot wakes. Growing,
            // picking and regrowing must then work without a count being kept.
            ASSERT_TRUE(ProductionTest::SetField(s, "itemContainer", Ref<ItemContainer>()));
        });
    EXPECT_TRUE(log.Contains("has no itemContainer"));
    Seconds(GrassGrow + 1.0f);
    PickupableItem* plant = PlantIn(site, 0);
    ASSERT_NE(plant, nullptr);
    EXPECT_TRUE(plant->IsPickupable());
    ItemContainer* hands = MakeHands();
    EXPECT_TRUE(Take(hands, plant));
    EXPECT_NE(PlantIn(site, 0), plant);
}

}  // namespace
