#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/config/GameplayConfig.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/foundation/RunTally.h"
#include "game/sites/CheckoutSite.h"
#include "game/thief/MoneyThiefController.h"

namespace {

using Faunel::Thief::MoneyThiefController;
using Faunel::Thief::ThiefController;

class CarnivoreThief : public ZoneRun {
protected:
    std::string Save() const override { return AfterTheTutorialSave; }
};

// Past the tutorial the zone's thief schedule runs; with the only lion spared, the thief comes for
// the till. The keeper waits near it and, once the stick is back, chases the thief by the stick
// alone and gets the bills back.
TEST_F(CarnivoreThief, AThiefComesForTheTillAndTheKeeperCatchesItByTheStick) {
    RunTally::Reset();
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(checkout, nullptr);
    checkout->AddMoney(30 * checkout->MoneyAmountPerUnitItem());
    // Near the till, off its money region.
    ASSERT_TRUE(WalkTo({-2.0f, 0.0f, -12.0f}));

    ASSERT_NE(manager->Config(), nullptr);
    const float longestWait = manager->Config()->ThiefSpawnDurationMinMax.y + 5.0f;
    ASSERT_TRUE(WaitFor([&] { return manager->ActiveThief() != nullptr; }, longestWait))
        << "the schedule sends a thief within its longest wait";
    Ref<MoneyThiefController> thief = manager->ActiveThief()->GetComponent<MoneyThiefController>();
    ASSERT_TRUE(thief.Get());
    ASSERT_TRUE(WaitFor([&] { return thief->IsCatchable(); }, 5.0f));
    const int stolen = thief->ItemContainer()->Count();
    EXPECT_EQ(stolen, 20);
    EXPECT_EQ(RunTally::Get("thefts"), 1);
    const int money = manager->Data()->Money;

    for (int frame = 0; frame < 20 * 60 && thief.Get() && !thief->IsCaught(); ++frame) {
        if (frame % 6 == 0) walker->WalkTo(thief->SampleFuturePosition(0.3f), 0.0f);
        app.Frame();
    }
    walker->Stop();
    ASSERT_TRUE(thief.Get() && thief->IsCaught()) << "the thief got away";
    EXPECT_EQ(RunTally::Get("thievesCaught"), 1);
    ASSERT_TRUE(WaitFor([&] { return !thief.Get(); }, 5.0f));
    app.RunFor(1.5);
    EXPECT_EQ(manager->Data()->Money - money, stolen * checkout->MoneyAmountPerUnitItem());
    EXPECT_EQ(manager->ActiveThief(), nullptr);
    EXPECT_FALSE(player->IsInThiefMode());
}

// Every escape point lies on the walkable ground at the zone's edge, and a thief can run there
// from the till and from each enclosure's visit points.
TEST_F(CarnivoreThief, EveryEscapePointIsReachedOnTheWalkableGround) {
    const NavSurface* ground = NavSurface::Find();
    ASSERT_NE(ground, nullptr);
    ::Transform* points = Find("Thief Escape Points");
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->ChildCount(), 5);
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(checkout, nullptr);
    std::vector<glm::vec3> starts{checkout->CheckoutPoint()->Position()};
    for (const char* zoo :
         {"Lion Enclosure", "Tiger Enclosure", "Hyena Enclosure", "Cheetah Enclosure"}) {
        for (const char* visit : {"/Working/VisitPoints/Visit0", "/Working/VisitPoints/Visit7"}) {
            ::Transform* visitPoint = Find((std::string(zoo) + visit).c_str());
            ASSERT_NE(visitPoint, nullptr) << zoo << visit;
            starts.push_back(visitPoint->Position());
        }
    }
    for (int i = 0; i < points->ChildCount(); ++i) {
        const glm::vec3 point = points->GetChild(i)->Position();
        EXPECT_GT(std::max(std::abs(point.x), std::abs(point.z)), 25.0f) << "at the edge";
        for (const glm::vec3& start : starts)
            EXPECT_TRUE(ground->IsReachable(start, point))
                << points->GetChild(i)->GetGameObject()->Name() << " from " << start.x << ", "
                << start.z;
    }
}

}  // namespace
