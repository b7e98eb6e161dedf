#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <sstream>
#include <string>

#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/sites/CheckoutSite.h"
#include "game/tutorial/GuideManager.h"
#include "game/tutorial/TutorialManager.h"
#include "game/zoo/VisitorController.h"

// The first zone's tutorial in the shipped carnivore scene, each level from a save at that level,
// the keeper walked through the joystick where a level waits on the player.
namespace {

using Faunel::Visitor::VisitorController;

// A save at `level` with what the levels before it bought: the lion enclosure from 2, its first
// lion from 3, the meat shelf from 6.
std::string SaveAt(int level) {
    const bool enclosure = level >= 2, lion = level >= 3, shelf = level >= 6;
    std::ostringstream doc;
    doc << R"({"_version": 1, "Money": 0, "UnlockProgressLevel": )" << level
        << R"(, "zooSiteDataLookup": {"1010": {"ProgressUnlockAnimationShowed": true, )"
        << R"("SiteUnlockState": {"Unlocked": )" << (enclosure ? "true" : "false")
        << R"(, "UnlockPrice": 20}, "AnimalCount": )" << (lion ? 1 : 0)
        << R"(, "CurrentAnimalUnlockState": {"Unlocked": false, "UnlockPrice": 150}, )"
        << R"("FoodContainerSlotCount": 1}})";
    if (shelf)
        doc << R"(, "storageSiteDataLookup": {"1020": {"ProgressUnlockAnimationShowed": true, )"
            << R"("SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}})";
    doc << "}";
    return doc.str();
}

class Tutorial : public ZoneRun {
protected:
    std::string Save() const override { return save; }

    GameObject* Arrow() const {
        auto* guide = dynamic_cast<GuideManager*>(manager->GuideManager());
        return guide ? guide->targetIndicatorObject.Get() : nullptr;
    }
    bool ArrowShown() const { return Arrow() && Arrow()->ActiveInHierarchy(); }
    // Whether the arrow stands over `path` (a scene object's child path).
    bool ArrowOver(const char* path) const {
        ::Transform* point = Find(path);
        if (!ArrowShown() || !point) return false;
        const glm::vec3 a = Arrow()->GetTransform()->Position(), p = point->Position();
        return glm::distance(glm::vec2(a.x, a.z), glm::vec2(p.x, p.z)) < 0.01f;
    }
    int Level() const { return manager->Data()->UnlockProgressLevel; }
    int Visitors() const {
        return static_cast<int>(World::Current()->FindObjectsOfType<VisitorController>().size());
    }

    std::string save;
};

class NewGame : public Tutorial {};

TEST_F(NewGame, PaysTheFirstMoneyAndShowsTheLionEnclosureASecondAndAHalfIn) {
    // The fixture has run the first second.
    EXPECT_EQ(manager->Data()->Money, 30);
    EXPECT_EQ(Level(), 1);
    EXPECT_FALSE(ArrowShown());
    ASSERT_TRUE(WaitFor([&] { return ArrowShown(); }, 0.7f));
    EXPECT_TRUE(ArrowOver("Lion Enclosure/UnlockRegion"));

    // The player buys what the arrow shows, then the lion the arrow shows next.
    ASSERT_TRUE(WalkTo(Find("Lion Enclosure/UnlockRegion")->Position(), 30.0f));
    ASSERT_TRUE(WaitFor([&] { return Level() >= 2; }, 15.0f));
    // The first lion is sold on the same ring: standing on, the player buys it too; else the
    // arrow shows it.
    if (!WaitFor([&] { return Level() == 3; }, 2.0f)) {
        ASSERT_TRUE(WaitFor(
            [&] { return ArrowOver("Lion Enclosure/Working/AnimalUnlockRegionPoint"); }, 5.0f));
        ASSERT_TRUE(
            WalkTo(Find("Lion Enclosure/Working/AnimalUnlockRegionPoint")->Position(), 30.0f));
    }
    ASSERT_TRUE(WaitFor([&] { return Level() == 3; }, 15.0f));
    EXPECT_EQ(manager->Data()->Money, 0) << "the enclosure took 20 and the lion 10";
    // Each purchase is in the run's list of unlocks, with its identifier and when it happened.
    const std::vector<RunTally::Unlock>& unlocks = RunTally::Unlocks();
    ASSERT_EQ(unlocks.size(), 2u);
    EXPECT_EQ(unlocks[0].Id, "Carnivore.LionZoo");
    EXPECT_EQ(unlocks[1].Id, "Carnivore.LionZoo.Animal1");
    EXPECT_GT(unlocks[0].Second, 1.0);
    EXPECT_GE(unlocks[1].Second, unlocks[0].Second);
    EXPECT_EQ(Visitors(), 1) << "the first visitor comes";
}

class AtLevel3 : public Tutorial {
protected:
    void SetUp() override {
        save = SaveAt(3);
        Tutorial::SetUp();
    }
};

TEST_F(AtLevel3, ARestartSendsTheVisitorAgainAndItsMoneyMovesTheTutorialOn) {
    EXPECT_EQ(Visitors(), 1);
    ASSERT_TRUE(WaitFor([&] { return ArrowOver("ATM/Machine/ActionRegion"); }, 1.0f));
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(checkout, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Level() == 4; }, 90.0f)) << "the visitor pays";
    EXPECT_GT(checkout->MoneyItemContainer()->Count(), 0);
    ASSERT_TRUE(WaitFor([&] { return ArrowOver("Checkout"); }, 2.0f));

    // The ATM's hint was replaced: stepping on the ATM no longer hides what the arrow shows.
    ASSERT_TRUE(WalkTo(Find("ATM/Machine/ActionRegion")->Position(), 30.0f));
    WaitFor([] { return false; }, 0.5f);
    EXPECT_TRUE(ArrowOver("Checkout"));

    // Collecting the money moves on to the meat shelf.
    ASSERT_TRUE(WalkTo(checkout->GetTransform()->Find("Working/MoneyRegion")->Position(), 30.0f));
    ASSERT_TRUE(WaitFor([&] { return Level() == 5; }, 10.0f));
    EXPECT_TRUE(WaitFor([&] { return manager->Data()->Money > 0; }, 3.0f));
    EXPECT_TRUE(WaitFor([&] { return ArrowOver("Meat Shelf/UnlockRegion"); }, 2.0f));
}

TEST_F(AtLevel3, SteppingOnTheATMHidesItsHint) {
    ASSERT_TRUE(WaitFor([&] { return ArrowOver("ATM/Machine/ActionRegion"); }, 1.0f));
    ASSERT_TRUE(WalkTo(Find("ATM/Machine/ActionRegion")->Position(), 30.0f));
    EXPECT_TRUE(WaitFor([&] { return !ArrowShown(); }, 1.0f));
    EXPECT_EQ(Level(), 3);
}

class AtLevel4WithNothingToCollect : public Tutorial {
protected:
    void SetUp() override {
        save = SaveAt(4);
        Tutorial::SetUp();
    }
};

TEST_F(AtLevel4WithNothingToCollect, MovesOnAtOnceToTheMeatShelf) {
    EXPECT_EQ(Level(), 5);
    EXPECT_TRUE(WaitFor([&] { return ArrowOver("Meat Shelf/UnlockRegion"); }, 2.0f));
}

class AtLevel6 : public Tutorial {
protected:
    void SetUp() override {
        save = SaveAt(6);
        Tutorial::SetUp();
    }
};

TEST_F(AtLevel6, TheTruckComesThenThrowingThePooAwayEndsTheTutorial) {
    EXPECT_EQ(Level(), 7);
    EXPECT_FALSE(ArrowShown());
    ZooSite* lions = Find("Lion Enclosure")->GetGameObject()->GetComponent<ZooSite>();
    ASSERT_TRUE(WaitFor([&] { return lions->PooContainer()->Count() > 0; }, 40.0f));
    ASSERT_TRUE(WalkTo(Find("Lion Enclosure/Working/PooRegion")->Position(), 30.0f));
    ASSERT_TRUE(WaitFor([&] { return Held(ItemType::Poo) > 0; }, 5.0f));
    ASSERT_TRUE(WaitFor([&] { return ArrowOver("Trash Bin/Working/ItemRegion"); }, 2.0f));
    ASSERT_TRUE(WalkTo(Find("Trash Bin/Working/ItemRegion")->Position(), 30.0f));
    ASSERT_TRUE(WaitFor([&] { return manager->Data()->TutorialFinished; }, 10.0f));
    EXPECT_EQ(Level(), 8);
    EXPECT_GT(RunTally::Get("tutorialFinishedSecond"), 1) << "the run report says when";
    EXPECT_FALSE(ArrowShown());
    app.Frame();
    EXPECT_TRUE(World::Current()->FindObjectsOfType<TutorialManager>().empty())
        << "the tutorial object goes once finished";
}

}  // namespace
