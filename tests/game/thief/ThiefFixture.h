/*
 * Builds a scene for thefts: an enclosure, a checkout with a money pile, the player and a shared
 * escape point on a walkable floor. Tests fill the pile, send thieves made from templates and have
 * them caught, either by the player, whom StayOn keeps on the thief, or by a TestCatcher that only
 * counts. As with the staff scene, Walkable belongs after the sites are placed and before anyone
 * has to walk.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/RunTally.h"
#include "game/items/MoneyItem.h"
#include "game/player/IThiefCatcher.h"
#include "game/player/PlayerController.h"
#include "game/sites/CheckoutSite.h"
#include "game/thief/AnimalThiefController.h"
#include "game/thief/MoneyThiefController.h"
#include "game/zoo/ZooFixture.h"

namespace ThiefTest {

using Faunel::Thief::AnimalThiefController;
using Faunel::Thief::MoneyThiefController;
using Faunel::Thief::ThiefController;

// A catcher that is not the player, as a guard will be: it counts its catches and the bills it
// was handed, and finishes its catch at once.
struct TestCatcher final : Component, IThiefCatcher {
    // Kept apart, so a catch that brings no money can still be told from no catch.
    int Catches = 0;
    int BillsHanded = 0;
    ::Transform* MiddleBodyPoint() const override { return GetTransform(); }
    // The catcher takes the bills over and destroys them after counting, so the caller must not
    // use them afterwards.
    void CollectMoneyItems(const std::vector<MoneyItem*>& moneyItems) override {
        BillsHanded += static_cast<int>(moneyItems.size());
        for (MoneyItem* bill : moneyItems) bill->DestroyItem(false);
    }
    // Runs doneAction before returning, with no animation time in between, so the caller's
    // follow-up happens inside this call. The action must not be empty, as calling an empty
    // std::function throws.
    void PlayCatchThiefAnimation(::Transform*, std::function<void()> doneAction) override {
        ++Catches;
        doneAction();
    }
};

// The lion enclosure at the origin and the checkout to its south-east on a walkable floor, the
// keeper standing off to the north-east, and one escape point of each kind some 20 m from the
// checkout, in the south-west corner.
class Heist : public ZooTest::Enclosure {
protected:
    static constexpr glm::vec3 EscapePosition{-17.0f, 0.0f, -17.0f};
    static constexpr glm::vec3 KeeperPosition{15.0f, 0.0f, 15.0f};

    void Configure(GameplayConfig& config) override {
        Enclosure::Configure(config);
        // Every configured animal gets the same carried template, so it does not matter which one
        // is stolen.
        for (AnimalConfig& animal : config.Animal.animalConfigs)
            animal.AnimalAsItemPrefab = "animals/LionCarried";
    }

    void ConfigureRegistry(GameplayManager& registry) override {
        escape = GameObject::Create("Escape")->GetTransform();
        escape->SetPosition(EscapePosition);
        // Both kinds of thief share this one escape point.
        const std::vector<Ref<::Transform>> points{Ref<::Transform>(escape)};
        SetField(registry, "moneyThiefEscapePoints", points);
        SetField(registry, "animalThiefEscapePoints", points);
        // Pairs each registry field with its template. Fields are found by name, so these strings
        // have to match the registry's own.
        for (auto [field, name] : {std::pair{"moneyThiefPrefab", "thieves/MoneyThief"},
                                   std::pair{"animalThiefPrefab", "thieves/AnimalThief"}}) {
            TemplateRef prefab;
            prefab.Set(name, assets->GetTemplate(name));
            SetField(registry, field, prefab);
        }
    }

    void SetUp() override {
        RunTally::Reset();
        // Seeded and installed before the scene is built, so random choices repeat from run to
        // run.
        Random::Install(&random);
        surface = GameObject::Create("Walkgrid")->AddComponent<NavSurface>();
        GameObject* ground = GameObject::Create("Ground");
        // Centre at -0.5 and thickness 1 put the top at y = 0. The floor reaches 20 units each
        // way, so the checkout, the player at 15 and the escape point at -17 are all on it.
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<NavFloor>()->Size = {40, 1, 40};
        Enclosure::SetUp();
        checkout = Place<CheckoutSite>("sites/Checkout", {9.0f, 0.0f, -10.0f});
        ASSERT_NE(checkout, nullptr);
        GameObject* keeperObject = assets->Instantiate("player/Player");
        ASSERT_NE(keeperObject, nullptr);
        keeperObject->GetTransform()->SetPosition(KeeperPosition);
        keeper = keeperObject->GetComponent<PlayerController>();
        ASSERT_NE(keeper, nullptr);
    }
    // The generator stays installed until the scene is gone and is then cleared, as it is a member
    // of this fixture.
    void TearDown() override {
        Enclosure::TearDown();
        Random::Install(nullptr);
    }

    void Walkable() { ASSERT_TRUE(surface->Rebuild()); }

    // `bills` more bills of MoneyPerBill on the checkout's pile, landed.
    void FillCheckout(int bills) {
        // Counts from what the pile already holds, so repeated calls work: 3 more bills on a pile
        // of 2 must give 5.
        const int before = checkout->MoneyItemContainer()->Count();
        checkout->AddMoney(bills * ServiceSiteTest::MoneyPerBill);
        Seconds(1.0f);
        ASSERT_EQ(checkout->MoneyItemContainer()->Count(), before + bills);
    }

    MoneyThiefController* SendMoneyThief() {
        GameObject* object = assets->Instantiate("thieves/MoneyThief");
        // EXPECT notes the failure but does not stop, hence the null check below; the caller may
        // get null.
        EXPECT_NE(object, nullptr);
        return object ? object->GetComponent<MoneyThiefController>() : nullptr;
    }
    AnimalThiefController* SendAnimalThief(ZooSite* zoo) {
        GameObject* object = assets->Instantiate("thieves/AnimalThief");
        EXPECT_NE(object, nullptr);
        auto* thief = object ? object->GetComponent<AnimalThiefController>() : nullptr;
        // The thief is told its enclosure right after it is made, before another frame runs.
        if (thief) thief->Initialize(zoo);
        return thief;
    }

    // A second catcher standing at `at`, tagged as guards are.
    TestCatcher* PlaceCatcher(const glm::vec3& at) {
        // The tag, body and volume are added first, so they are in place when the catcher
        // component arrives.
        GameObject* object = GameObject::Create("Guard");
        object->SetTag(ThiefController::SecurityStaffTag);
        object->GetTransform()->SetPosition(at);
        object->AddComponent<Rigidbody>();
        auto* volume = object->AddComponent<CapsuleCollider>();
        // Lifts the capsule's middle above the object's position, which is at floor level.
        volume->Center = {0, 1, 0};
        return object->AddComponent<TestCatcher>();
    }

    // Puts the keeper where the thief is, frame by frame, for `seconds`; whether `done` held.
    bool StayOn(
        const ThiefController* thief, float seconds,
        const std::function<bool()>& done = [] { return false; }) {
        // A Ref, since the thief may be destroyed while the frames run; Get then gives null and
        // the player stays where it last was.
        Ref<const ThiefController> target = thief;
        // At 60 frames a second, 2.5 s makes 150 frames; a fraction of a frame is cut off.
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f); ++frame) {
            if (done()) return true;
            if (const ThiefController* live = target.Get())
                keeper->GetTransform()->SetPosition(live->GetTransform()->Position());
            app.Frame();
        }
        // Asked once more after the loop, so a condition met by the very last frame still counts.
        // With the default `done`, all frames run and the result is false.
        return done();
    }

    static int HandCount(const ThiefController* thief) { return thief->ItemContainer()->Count(); }

    RandomGenerator random{11};
    NavSurface* surface = nullptr;
    CheckoutSite* checkout = nullptr;
    PlayerController* keeper = nullptr;
    ::Transform* escape = nullptr;
};

}  // namespace ThiefTest
