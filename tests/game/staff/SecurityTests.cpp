/*
 * Sends money thieves through a scene with one hired guard and checks when the guard gives chase,
 * catches, gives up or stands by. A test makes the ground walkable, hires the guard and then
 * usually robs the checkout. The guard stays idle during the theft and reacts when the thief
 * starts to run, looking up its target through the registry's record of the active thief. It
 * remains in CatchThief until that thief is gone, even when it is no longer following. Timings are
 * taken from the thief's own constants.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/nav/NavAgent.h"
#include "game/config/StaffConfigs.h"
#include "game/staff/SecurityStaffController.h"
#include "game/staff/StaffSite.h"
#include "game/thief/ThiefFixture.h"

namespace SecurityTest {
namespace {

using Faunel::Staff::Security::CatchThiefState;
using Faunel::Staff::Security::SecurityStaffController;
using Faunel::Staff::Security::SecurityStaffStateType;
using ThiefTest::MoneyThiefController;

constexpr int GuardRoomID = 93;

// The thief scene with a guard room beside the lion enclosure, its one guard hired, and an idle
// point between the checkout and the thieves' escape point. The keeper stays in its corner.
class Patrol : public ThiefTest::Heist {
protected:
    static constexpr glm::vec3 RoomPosition{-4.0f, 0.0f, 12.0f};

    // The staff lists are replaced rather than extended, so the guard is the only staff on record.
    // The local `guard` is the config record and hides the member of the same name.
    void Configure(GameplayConfig& config) override {
        Heist::Configure(config);
        auto guard = std::make_shared<SecurityStaffConfig>();
        guard->ObjectPrefab = "staff/Guard";
        guard->MovementSpeed = guardSpeed;
        config.Staff.staffConfigs = {guard};
        StaffSiteConfig room;
        room.StaffType = StaffType::Security;
        room.MaxStaffCount = 1;
        config.Site.StaffSiteConfigsByZone[0].StaffSiteConfigs = {room};
    }

    void ConfigureRegistry(GameplayManager& registry) override {
        Heist::ConfigureRegistry(registry);
        GameObject* point = GameObject::Create("IdlePoint");
        point->GetTransform()->SetPosition({-2.0f, 0.0f, -12.0f});
        // Replaces the whole list with a single point, so there is just one place where an idle
        // guard can be sent.
        SetField(registry, "agentIdlePoints", std::vector<Ref<::Transform>>{point->GetTransform()});
    }

    // Places the room with its guard hired and lets the guard settle at its idle point.
    void HireGuard() {
        StaffSite* room =
            Place<StaffSite>("sites/SecurityStaffRoom", RoomPosition, [&](StaffSite& site) {
                RecordRef<UniqueGuidRef> identifier;
                identifier.Set("room", Identifier(GuardRoomID));
                SetField(site, "identifier", identifier);
                auto state = Data().LoadStaffSiteStateData(StaffType::Security, GuardRoomID).second;
                ASSERT_NE(state, nullptr);
                state->SiteUnlockState.Unlocked = true;
                state->StaffCount = 1;
            });
        ASSERT_NE(room, nullptr);
        ASSERT_EQ(room->Staff().size(), 1u);
        guard = dynamic_cast<SecurityStaffController*>(room->Staff().front());
        ASSERT_NE(guard, nullptr);
        Seconds(0.5f);
        ASSERT_EQ(guard->State(), SecurityStaffStateType::Idle);
    }

    // A money thief from a checkout of `bills` bills, recorded as the zoo's thief the way the
    // schedule records the ones it sends.
    MoneyThiefController* Rob(int bills) {
        FillCheckout(bills);
        MoneyThiefController* thief = SendMoneyThief();
        // SendMoneyThief bypasses the schedule, so the record is written by hand. Without it the
        // guard would have no target, as the last test of the suite shows.
        if (thief) *manager->CurrentActiveThief = thief->GetGameObject();
        return thief;
    }

    // Not the template's speed, so that the record is seen to count.
    static constexpr float guardSpeed = 9.0f;
    SecurityStaffController* guard = nullptr;
};

TEST_F(Patrol, AGuardChasesARunningThiefCatchesItAndIsPaidOneCoinABill) {
    Walkable();
    HireGuard();
    EXPECT_TRUE(guard->GetGameObject()->CompareTag(ThiefTest::ThiefController::SecurityStaffTag));
    EXPECT_EQ(guard->Agent()->Speed(), guardSpeed);
    EXPECT_EQ(guard->Agent()->AvoidancePriority(), SecurityStaffController::ChaseAvoidancePriority);

    // Held through a Ref because the thief object is destroyed in the course of the test; a null
    // Get() is how the test learns that it is gone.
    Ref<MoneyThiefController> thief = Rob(25);
    Seconds(ThiefTest::ThiefController::CameraWatchDuration + 0.1f);
    // The checkout offered 25 bills and the thief took 20 of them, so the reward below is measured
    // against 20.
    ASSERT_EQ(HandCount(thief.Get()), 20);
    for (int i = 0; i < 20; ++i) {
        Item* bill = nullptr;
        ASSERT_TRUE(thief->ItemContainer()->GetItemAt(i, bill));
        // Raising the value of each bill separates the two possible payouts. With the amounts left
        // alone, payment by value and payment by count might give the same sum.
        static_cast<MoneyItem*>(bill)->HoldingAmount = 7;  // worth 140 to the keeper, 20 to a guard
    }
    EXPECT_EQ(guard->State(), SecurityStaffStateType::Idle) << "the theft itself goes unseen";
    const int money = Data().Money;
    // The clock already stands 0.1 s past the camera watch, so this step brings it to 0.1 s past
    // the uncatchable time, just after the thief may be chased.
    Seconds(ThiefTest::ThiefController::UncatchableDuration -
            ThiefTest::ThiefController::CameraWatchDuration);
    EXPECT_EQ(guard->State(), SecurityStaffStateType::CatchThief)
        << "the thief's run for it calls the guard";

    // Get() is tested first because a thief that escapes is destroyed during the wait. The
    // condition then stays false and the wait runs out instead of reading a dead object.
    ASSERT_TRUE(RunUntil([&] { return thief.Get() && thief->IsCaught(); }, 15.0f))
        << "the guard runs the thief down before it reaches its escape point";
    EXPECT_FALSE(guard->IsFollowingThief());
    EXPECT_EQ(guard->State(), SecurityStaffStateType::CatchThief) << "until the thief is gone";
    EXPECT_TRUE(RunUntil([&] { return !thief.Get(); }, 5.0f));
    // Leaves time for the reward to be credited before the balance is compared.
    Seconds(1.0f);
    EXPECT_EQ(Data().Money - money, 20);
    EXPECT_EQ(RunTally::Get("thievesCaught"), 1);
    EXPECT_EQ(guard->State(), SecurityStaffStateType::Idle);
    EXPECT_EQ(manager->ActiveThief(), nullptr);
}

TEST_F(Patrol, AGuardThatLosesItsThiefToTheEscapePointGoesBackToIdle) {
    Walkable();
    HireGuard();
    guard->Agent()->Warp({0.0f, 0.0f, 18.0f});  // far from the thief's way out, and slow
    // Set after hiring, so it overrides the speed from the record. At 0.5 units a second the guard
    // covers no more than 10 units in the 20 s allowed below.
    guard->Agent()->SetSpeed(0.5f);
    Ref<MoneyThiefController> thief = Rob(5);
    Seconds(ThiefTest::ThiefController::UncatchableDuration + 0.1f);
    ASSERT_EQ(guard->State(), SecurityStaffStateType::CatchThief);
    ASSERT_TRUE(RunUntil([&] { return !thief.Get(); }, 20.0f));
    // The thief disappears after a catch as well as after an escape, so the tally is what tells
    // the two apart.
    EXPECT_EQ(RunTally::Get("thievesCaught"), 0);
    Frames(2);
    EXPECT_EQ(guard->State(), SecurityStaffStateType::Idle);
}

TEST_F(Patrol, AStandbyRequestStopsTheChaseAtOnceAndWaitsForTheThiefToGo) {
    Walkable();
    HireGuard();
    Ref<MoneyThiefController> thief = Rob(5);
    Seconds(ThiefTest::ThiefController::UncatchableDuration + 0.5f);
    ASSERT_TRUE(guard->IsFollowingThief());
    // Confirms that the guard is really moving; otherwise the zero speed checked below would prove
    // nothing.
    ASSERT_GT(glm::length(guard->Agent()->Velocity()), 1.0f) << "running after the thief";

    guard->RequestStandbyState();
    // No frame runs between the request and these two checks, so the stop has to happen inside the
    // call itself.
    EXPECT_FALSE(guard->IsFollowingThief());
    EXPECT_EQ(glm::length(guard->Agent()->Velocity()), 0.0f) << "it stops dead";
    Seconds(2.0f);
    EXPECT_EQ(guard->State(), SecurityStaffStateType::CatchThief);
    EXPECT_LT(glm::length(guard->Agent()->Velocity()), 0.01f) << "and does not take up the chase";

    // Removing the thief directly avoids waiting for its escape. The postponed standby request
    // must then take effect within two frames, in place of the usual return to Idle.
    Object::Destroy(thief->GetGameObject());
    Frames(2);
    EXPECT_EQ(guard->State(), SecurityStaffStateType::Standby);
}

TEST_F(Patrol, AnIdleGuardWithNoThiefStaysIdleAndTheSignalAloneSendsItNowhere) {
    Walkable();
    HireGuard();
    // Raises the signal by hand without Rob, so no active thief is on record when the guard hears
    // it.
    manager->OnThiefAppear();
    Frames(2);
    EXPECT_EQ(guard->State(), SecurityStaffStateType::Idle)
        << "no recorded thief, nothing to chase";
    EXPECT_FALSE(guard->IsFollowingThief());
}

}  // namespace
}  // namespace SecurityTest
