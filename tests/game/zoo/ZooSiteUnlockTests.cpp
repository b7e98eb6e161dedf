/*
 * Exercises how a lion enclosure sells animals and trough slots, loses and regains stolen animals,
 * and hands out eat points. A test places the enclosure from a prepared state record, acts on the
 * region now showing or calls the site directly, lets frames run, and compares the site with the
 * record. New offers follow about 3 s after a sale, and replaced regions disappear at the end of a
 * frame, so the waits between steps are part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/rx/MessageBroker.h"
#include "game/regions/ActionInteractRegion.h"
#include "game/regions/AnimalUnlockRegion.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/services/GameServices.h"
#include "game/zoo/ZooFixture.h"

namespace ZooTest {
namespace {

// Looks regions up afresh on each call, because the enclosure replaces the animal region objects
// as offers change and a pointer kept from an earlier offer may be dead.
class Unlocks : public Enclosure {
protected:
    // The animal region now shown under the enclosure's region point.
    GameObject* AnimalRegion(ZooSite& site) {
        ::Transform* point = site.GetTransform()->Find("Working/AnimalUnlockRegionPoint");
        // The first active child wins, so while a replaced region still waits for the end of its
        // frame this can return the old one; run a frame before reading the new offer.
        for (::Transform* child : point->Children())
            if (child->GetGameObject()->ActiveSelf()) return child->GetGameObject();
        return nullptr;
    }
    UnlockInteractRegion* PayRegion(ZooSite& site) {
        GameObject* region = AnimalRegion(site);
        return region ? region->GetComponent<UnlockInteractRegion>() : nullptr;
    }
    ActionInteractRegion* RewardRegion(ZooSite& site) {
        GameObject* region = AnimalRegion(site);
        return region && region->GetComponent<AnimalUnlockRegion>()
                   ? region->GetComponent<ActionInteractRegion>()
                   : nullptr;
    }
    // Stands on a hold region until it completes.
    void Hold(ActionInteractRegion& region) {
        region.OnEnter();
        Seconds(region.FillTime() + 0.2f);
    }
    void SetMoney(int money) {
        Data().Money = 0;
        Data().AddMoney(money);
    }

    // Call it before the step that should publish, since the broker does not replay earlier
    // messages.
    void Listen() {
        listening = manager->MessageBroker().Receive<ZooSiteEvent>().Subscribe(
            [this](const ZooSiteEvent& e) { events.push_back(e); });
    }
    std::vector<ZooSiteEvent> events;
    // Declared after `events`, so it is destroyed first and the subscription ends before the list
    // it writes to.
    Rx::Disposable listening;
};

TEST_F(Unlocks, AnimalsAreBoughtWithMoneyOneAtATimeAndTheNextIsOfferedThreeSecondsLater) {
    ZooSite* site = PlaceZoo(0);
    UnlockInteractRegion* pay = PayRegion(*site);
    ASSERT_NE(pay, nullptr) << "the first lion is on sale at once";
    EXPECT_EQ(pay->PriceInMoney(), 100);
    SetMoney(1000);
    // Empties when the region object is destroyed, which here marks the price as paid; the raw
    // pointer would never show it.
    Ref<UnlockInteractRegion> paying = pay;
    pay->OnEnter();
    ASSERT_TRUE(RunUntil([&] { return !paying; }, 20.0f)) << "never paid";
    EXPECT_EQ(site->AnimalCount(), 1);
    EXPECT_EQ(Data().Money, 900);
    EXPECT_EQ(Record().AnimalCount, 1);
    EXPECT_FALSE(Record().CurrentAnimalUnlockState.Unlocked);
    EXPECT_EQ(Record().CurrentAnimalUnlockState.UnlockPrice, 200);

    // 2.8 s and then 0.4 s bracket the 3 s delay: nothing at 2.8, the offer by 3.2.
    Seconds(2.8f);
    EXPECT_EQ(AnimalRegion(*site), nullptr) << "the next lion waits its 3 s";
    Seconds(0.4f);
    ASSERT_NE(PayRegion(*site), nullptr);
    EXPECT_EQ(PayRegion(*site)->PriceInMoney(), 200);
}

TEST_F(Unlocks, APartPaymentIsKeptInTheRecord) {
    ZooSite* site = PlaceZoo(1);
    UnlockInteractRegion* pay = PayRegion(*site);
    ASSERT_NE(pay, nullptr);
    SetMoney(50);
    pay->OnEnter();
    Seconds(10.0f);
    EXPECT_EQ(site->AnimalCount(), 1);
    // One lion is owned, so the price is that of index 1: 200 less the 50 paid leaves 150, and the
    // purchase stays open.
    EXPECT_EQ(Record().CurrentAnimalUnlockState.UnlockPrice, 150);
}

TEST_F(Unlocks, TheLastAnimalThroughARewardOfferFillsTheEnclosureAndIsReported) {
    RecordingAnalytics analytics;
    Platform::InstallAnalytics(&analytics);
    GameObject::Create("Services")->AddComponent<GameServices>();
    // Subscribed before the enclosure is placed, so an event sent while it wakes would also break
    // the count of one below.
    Listen();
    // Two lions make index 2 the next, whose entry {0, true} sells through a reward offer instead
    // of money.
    ZooSite* site = PlaceZoo(2);
    ActionInteractRegion* reward = RewardRegion(*site);
    ASSERT_NE(reward, nullptr);
    EXPECT_EQ(PayRegion(*site), nullptr);
    Hold(*reward);

    EXPECT_EQ(site->AnimalCount(), 3);
    EXPECT_EQ(AnimalRegion(*site), nullptr);
    EXPECT_TRUE(Record().AllAnimalUnlockedOnce);
    EXPECT_TRUE(Record().CurrentAnimalUnlockState.Unlocked);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ZooSite, site);
    EXPECT_EQ(events[0].Type, ZooSiteEventType::AllAnimalUnlockedOnce);
    int logged = 0;
    for (const auto& e : analytics.Events) {
        if (e.Name.find("unlock_animal_with_ads") == std::string::npos) continue;
        ++logged;
        ASSERT_EQ(e.Parameters.size(), 1u);
        EXPECT_NE(e.Parameters[0].name.find("animal_index"), std::string::npos);
        EXPECT_EQ(e.Parameters[0].integer, 2);
    }
    // Guards against the loop matching nothing, in which case the checks inside it would not have
    // run.
    EXPECT_EQ(logged, 1);

    Seconds(4.0f);
    EXPECT_EQ(AnimalRegion(*site), nullptr) << "nothing more to buy";
    Platform::InstallAnalytics(nullptr);
}

TEST_F(Unlocks, AStolenAnimalIsOnSaleAgainAtOnceAndComesHomeWhenTheThiefIsCaught) {
    Listen();
    ZooSite* site = PlaceZoo(3);
    EXPECT_EQ(AnimalRegion(*site), nullptr);
    const AnimalConfig* stolen = nullptr;
    ASSERT_TRUE(site->RemoveAnimal(stolen));
    ASSERT_NE(stolen, nullptr);
    EXPECT_EQ(stolen->ObjectPrefab, "animals/Lioness") << "the last one is taken";
    EXPECT_EQ(site->AnimalCount(), 2);
    EXPECT_EQ(Record().AnimalCount, 2);
    // Its index sells through a reward offer; the region is back without waiting.
    EXPECT_NE(RewardRegion(*site), nullptr);
    EXPECT_FALSE(Record().CurrentAnimalUnlockState.Unlocked);

    ASSERT_TRUE(site->RemoveAnimal(stolen));
    Frames(1);  // the region it replaces goes at the end of the frame
    ASSERT_NE(PayRegion(*site), nullptr);
    EXPECT_EQ(PayRegion(*site)->PriceInMoney(), 200) << "the full price of that index";

    ASSERT_TRUE(site->ReAddAnimal());
    EXPECT_EQ(site->AnimalCount(), 2);
    Frames(1);
    EXPECT_EQ(AnimalRegion(*site), nullptr);
    Seconds(3.2f);
    EXPECT_NE(RewardRegion(*site), nullptr) << "the region moves on 3 s later";
    ASSERT_TRUE(site->ReAddAnimal());
    // Counted from before the enclosure was placed, so this one event covers the start at three
    // lions, both thefts and both returns.
    EXPECT_EQ(events.size(), 1u) << "full again";
    EXPECT_FALSE(site->ReAddAnimal()) << "never more than the maximum";
    EXPECT_EQ(site->AnimalCount(), 3);
}

TEST_F(Unlocks, AThiefSoonAfterAnAnimalCameHomeLeavesOneRegionToPayInto) {
    ZooSite* site = PlaceZoo(1);
    ASSERT_TRUE(site->ReAddAnimal());
    Seconds(1.0f);  // the next animal's offer is still on its way
    const AnimalConfig* stolen = nullptr;
    ASSERT_TRUE(site->RemoveAnimal(stolen));
    // The return at 0 s schedules an offer for 3 s, the theft comes at 1 s and the check at 4 s,
    // late enough for a leftover offer to show up as a second region.
    Seconds(3.0f);
    ::Transform* point = site->GetTransform()->Find("Working/AnimalUnlockRegionPoint");
    int regions = 0;
    // Counts the active children itself, because AnimalRegion stops at the first and would hide a
    // second one.
    for (::Transform* child : point->Children())
        regions += child->GetGameObject()->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(regions, 1) << "the delayed offer is replaced, not added";
    ASSERT_NE(PayRegion(*site), nullptr);
    EXPECT_EQ(PayRegion(*site)->PriceInMoney(), 200);
}

TEST_F(Unlocks, TakingEveryAnimalLeavesNothingToSeeAndTheFirstOnSale) {
    ZooSite* site = PlaceZoo(1);
    bool latest = true;
    Rx::Disposable watching =
        site->SatisfyingVisitStateObservable().Subscribe([&](bool v) { latest = v; });
    const AnimalConfig* stolen = nullptr;
    ASSERT_TRUE(site->RemoveAnimal(stolen));
    EXPECT_FALSE(latest);
    EXPECT_FALSE(site->CanBeVisited());
    EXPECT_FALSE(site->RemoveAnimal(stolen));
    // A refused theft clears the output, which still held the lion taken above.
    EXPECT_EQ(stolen, nullptr);
    Frames(1);
    ASSERT_NE(PayRegion(*site), nullptr);
    EXPECT_EQ(PayRegion(*site)->PriceInMoney(), 100);
}

TEST_F(Unlocks, TheTutorialGrantsTheFirstAnimalOnlyOnce) {
    ZooSite* site = PlaceZoo(0);
    site->TryUnlockFirstAnimal();
    site->TryUnlockFirstAnimal();
    EXPECT_EQ(site->AnimalCount(), 1);
    EXPECT_EQ(Record().AnimalCount, 1);
}

class ProgressGatedAnimal : public Unlocks {
protected:
    // Runs before the fixture copies the records into the config, so the entry is in place when
    // the unlock data is initialized: animal 0 needs level 3 and advances it.
    void ConfigureZoo() override { AnimalNeedsProgress(0, 3, true); }
};

TEST_F(ProgressGatedAnimal, WaitsForItsLevelAndRaisesItWhenBought) {
    ZooSite* site = PlaceZoo(0);
    Frames(2);
    EXPECT_EQ(AnimalRegion(*site), nullptr);
    Data().UpdateUnlockProgress(3);
    Frames(1);
    UnlockInteractRegion* pay = PayRegion(*site);
    ASSERT_NE(pay, nullptr);
    SetMoney(1000);
    Ref<UnlockInteractRegion> paying = pay;
    pay->OnEnter();
    ASSERT_TRUE(RunUntil([&] { return !paying; }, 20.0f));
    // The entry's advancing flag makes the purchase lift the level by one, from 3 to 4.
    EXPECT_EQ(Data().UnlockProgressLevel, 4);
}

TEST_F(Unlocks, TroughSlotsComeThroughRewardOffersUntilTheTroughIsFull) {
    ZooSite* site = PlaceZoo(1, 1);
    auto* slotRegion = site->GetTransform()
                           ->Find("Working/TroughSlotRegion")
                           ->GetGameObject()
                           ->GetComponent<ActionInteractRegion>();
    auto lockShown = [&](int i) {
        return site->GetTransform()
            ->Find("Working/SlotLocks/Lock" + std::to_string(i))
            ->GetGameObject()
            ->ActiveSelf();
    };
    Seconds(1.0f);
    EXPECT_TRUE(slotRegion->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(lockShown(0));
    EXPECT_TRUE(lockShown(1));
    EXPECT_TRUE(lockShown(2));

    Hold(*slotRegion);
    EXPECT_EQ(Record().FoodContainerSlotCount, 2);
    EXPECT_EQ(site->FoodContainer()->Capacity(), 2);
    EXPECT_FALSE(slotRegion->GetGameObject()->ActiveSelf());
    Seconds(1.0f);
    EXPECT_FALSE(lockShown(1));
    EXPECT_TRUE(lockShown(2));
    // With the second above this makes 3.2 s since the hold ended, just past the 3 s delay.
    Seconds(2.2f);
    ASSERT_TRUE(slotRegion->GetGameObject()->ActiveSelf()) << "offered again 3 s later";

    Hold(*slotRegion);
    EXPECT_EQ(Record().FoodContainerSlotCount, 3);
    Seconds(4.0f);
    EXPECT_FALSE(slotRegion->GetGameObject()->ActiveSelf()) << "a full trough offers nothing";
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(lockShown(i)) << "lock " << i;
}

TEST_F(Unlocks, AFullTroughFromTheRecordShowsNoSlotRegionOrLocks) {
    ZooSite* site = PlaceZoo(1, 3);
    Seconds(1.0f);
    EXPECT_FALSE(
        site->GetTransform()->Find("Working/TroughSlotRegion")->GetGameObject()->ActiveSelf());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(site->GetTransform()
                         ->Find("Working/SlotLocks/Lock" + std::to_string(i))
                         ->GetGameObject()
                         ->ActiveSelf());
}

TEST_F(Unlocks, EatPointsAreHandedOutOnlyForFedSlotsAndNeverTwice) {
    ZooSite* site = PlaceZoo(1, 3);
    Item* first = Feed(*site);
    Feed(*site);
    Item* taken = nullptr;
    // The two pieces went into slots 0 and 1, so emptying slot 0 leaves slot 1 as the one fed slot
    // of three.
    ASSERT_TRUE(site->FoodContainer()->RemoveItemAt(0, taken));
    ASSERT_EQ(taken, first);
    int index = -1;
    Rx::Disposable a;
    ASSERT_TRUE(site->ReserveEatPoint(index, a));
    EXPECT_EQ(index, 1) << "slot 0 is empty";
    Rx::Disposable b;
    // Slot 1 is reserved and slots 0 and 2 hold no food, so nothing is left, and the index is
    // reset to -1.
    EXPECT_FALSE(site->ReserveEatPoint(index, b));
    EXPECT_EQ(index, -1);
    a.Dispose();
    EXPECT_TRUE(site->GetAvailableEatPointIndex(index));
    EXPECT_EQ(index, 1);
    ::Transform* eat = nullptr;
    ::Transform* food = nullptr;
    // Looks a point up by index alone: slot 2 is empty yet valid, while 3 is past the last slot.
    EXPECT_TRUE(site->GetEatPoint(2, eat, food));
    EXPECT_EQ(food, site->GetTransform()->Find("Working/Trough/Place2"));
    EXPECT_FALSE(site->GetEatPoint(3, eat, food));
    EXPECT_EQ(eat, nullptr);
}

TEST_F(Unlocks, AnEnclosureWithoutARecordSaysSoAndStaysEmpty) {
    Log::Capture log;
    // PlaceZoo fills in the record of the known identifier, so this enclosure is placed by hand
    // with an identifier that has none.
    ZooSite* site = Place<ZooSite>("sites/zoos/LionZoo", glm::vec3(0.0f), [&](ZooSite& zoo) {
        RecordRef<UniqueGuidRef> identifier;
        identifier.Set("nobody", Identifier(999));
        SetField(zoo, "identifier", identifier);
    });
    Frames(5);
    ASSERT_NE(site, nullptr);
    EXPECT_TRUE(log.Contains("LionZoo")) << "the object is named";
    EXPECT_EQ(site->AnimalCount(), 0);
    EXPECT_FALSE(site->CanBeVisited());
    ::Transform* point = nullptr;
    Rx::Disposable reservation;
    EXPECT_FALSE(site->ReserveVisitSlot(point, reservation));
    EXPECT_FLOAT_EQ(site->GetVisitFeeMultiplier(), 1.0f);
}

}  // namespace
}  // namespace ZooTest
