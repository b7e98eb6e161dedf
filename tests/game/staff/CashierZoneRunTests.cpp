#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Time.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/sites/CheckoutSite.h"
#include "game/staff/CashierStaffController.h"
#include "game/staff/StaffSite.h"

namespace {

using Faunel::Staff::Cashier::CashierStaffController;

// The shipped carnivore zone with two lions drawing visitors, a feeder and a cleaner looking after
// them and the cashier room open with one cashier hired; the player never touches the stick.
class CashieredZone : public ZoneRun {
protected:
    std::string Save() const override {
        return R"({"_version": 1, "Money": 0, "UnlockProgressLevel": 13, "TutorialFinished": true,
            "zooSiteDataLookup": {"1010": {"ProgressUnlockAnimationShowed": true,
                "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "AnimalCount": 2,
                "CurrentAnimalUnlockState": {"Unlocked": false, "UnlockPrice": 1000},
                "FoodContainerSlotCount": 3}},
            "storageSiteDataLookup": {"1020": {"ProgressUnlockAnimationShowed": true,
                "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}},
            "staffSiteDataLookup": {
                "1060": {"ProgressUnlockAnimationShowed": true,
                    "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "StaffCount": 1,
                    "CurrentAdsWatchCountToHire": 3},
                "1061": {"ProgressUnlockAnimationShowed": true,
                    "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "StaffCount": 1,
                    "CurrentAdsWatchCountToHire": 3},
                "1062": {"ProgressUnlockAnimationShowed": true,
                    "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "StaffCount": 1,
                    "CurrentAdsWatchCountToHire": 3}}})";
    }
};

TEST_F(CashieredZone, TheCashierEmptiesTheTillWhatTheVisitorsPay) {
    auto* room = Find("Cashier Staff Room")->GetGameObject()->GetComponent<StaffSite>();
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->Staff().size(), 1u);
    auto* cashier = dynamic_cast<CashierStaffController*>(room->Staff().front());
    ASSERT_NE(cashier, nullptr);
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(checkout, nullptr);

    double heldSince = -1.0;
    double longestHeld = 0.0;
    const double end = Time::Seconds() + 4.0 * 60.0;
    while (Time::Seconds() < end) {
        app.Frame();
        const double now = Time::Seconds();
        if (!checkout->MoneyItemContainer()->IsEmpty()) {
            if (heldSince < 0.0) heldSince = now;
            longestHeld = std::max(longestHeld, now - heldSince);
        } else {
            heldSince = -1.0;
        }
    }
    EXPECT_GT(manager->Data()->Money, 0) << "visitors paid and the cashier collected";
    EXPECT_LE(longestHeld, cashier->CollectionMoneyInterval() + 1.0)
        << "no bill waits past the next collection";
    const glm::vec3 spot = room->SpawnPoint()->Position();
    EXPECT_LT(glm::distance(cashier->GetTransform()->Position(), spot), 1.0f)
        << "the cashier stands at its spot";
}

}  // namespace
