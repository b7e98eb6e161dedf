#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/nav/NavVolumes.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/GameManager.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/regions/InteractRegion.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/Site.h"
#include "game/sites/TrashBinSite.h"

// The shipped herbivore zone, headless: every site and floor region its configuration and the
// progress table name stands once in the park, on ground the keeper can walk to from where the
// zone starts, and clear of every other region.
namespace {

// The regions of the zone that are no site; the progress table names them, the scene places them.
const std::map<std::string, std::string> RegionPlaces{
    {"Herbivore.ATM", "ATM"},
    {"Herbivore.PlayerRoom", "Keeper Upgrade Spot"},
    {"Herbivore.StaffManageRoom", "Staff Office Spot"},
};

class HerbivoreScene : public ZoneRun {
protected:
    void SetUp() override {
        GameManager::OverrideStartZone(GameplayScene::Herbivore);
        ZoneRun::SetUp();
    }

    // The configured names of the zone's places: progress entries of the zone that are no animal.
    std::vector<std::string> ConfiguredPlaces() const {
        std::vector<std::string> names;
        for (const ProgressUnlockEntry& entry :
             manager->Config()->ProgressUnlockConfig.ProgressUnlockEntries) {
            const std::string name = ConfigManager::NameOf(entry.ID);
            if (name.rfind("Herbivore.", 0) == 0 && name.find(".Animal") == std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    // The floor regions shown now, with the zone's own regions that may still wait for their
    // level or their offer, each with its path in the scene.
    std::vector<std::pair<std::string, glm::vec3>> Regions() const {
        std::vector<std::pair<std::string, glm::vec3>> regions;
        for (const InteractRegion* region : World::Current()->FindObjectsOfType<InteractRegion>())
            regions.emplace_back(Where(region->GetTransform()), region->GetTransform()->Position());
        for (const char* path :
             {"ATM/Machine/ActionRegion", "Keeper Upgrade Spot/Root/ActionRegion",
              "Staff Office Spot/Root/ActionRegion", "Feeder Temporary Hire/Root/ActionRegion"}) {
            const ::Transform* region = Find(path);
            EXPECT_NE(region, nullptr) << path;
            if (region && std::none_of(regions.begin(), regions.end(),
                                       [&](const auto& r) { return r.first == path; }))
                regions.emplace_back(path, region->Position());
        }
        return regions;
    }
    glm::vec3 Start() const { return keeper->GetTransform()->Position(); }

    // On the walkable ground itself, not merely near it: a way to a point under a fence or a hut
    // ends at its edge.
    static bool OnGround(const glm::vec3& point) {
        NavHit hit;
        const NavSurface* ground = NavSurface::Find();
        return ground && ground->SamplePosition(point, 0.6f, hit) &&
               glm::distance(glm::vec2(hit.Position.x, hit.Position.z),
                             glm::vec2(point.x, point.z)) < 0.6f;
    }
    // Walked to from where the keeper starts, and standing on the ground.
    bool Reached(const glm::vec3& point) const {
        return OnGround(point) && NavSurface::Find()->IsReachable(Start(), point);
    }

    static std::string Where(const ::Transform* node) {
        std::string path = node->GetGameObject()->Name();
        for (const ::Transform* up = node->Parent(); up; up = up->Parent())
            path = up->GetGameObject()->Name() + "/" + path;
        return path;
    }

    // Each region is walked to from the start, and no two overlap: a region half under another's
    // floor would take the keeper's money for the wrong thing.
    void ExpectRegionsReachableAndApart() const {
        const NavSurface* ground = NavSurface::Find();
        ASSERT_NE(ground, nullptr);
        const auto regions = Regions();
        ASSERT_FALSE(regions.empty());
        for (size_t i = 0; i < regions.size(); ++i) {
            const glm::vec3 a = regions[i].second;
            EXPECT_TRUE(Reached(a)) << regions[i].first << " is walled off";
            for (size_t j = i + 1; j < regions.size(); ++j) {
                const glm::vec3 b = regions[j].second;
                EXPECT_GE(std::max(std::abs(a.x - b.x), std::abs(a.z - b.z)), 2.0f)
                    << regions[i].first << " overlaps " << regions[j].first;
            }
        }
    }
};

// A zone just opened at a late level: everything is on offer and nothing is bought.
class NewHerbivoreZone : public HerbivoreScene {
protected:
    std::string Save() const override {
        return R"({"_version": 1, "Money": 0, "UnlockProgressLevel": 30, "TutorialFinished": true})";
    }
};

// Every site of the zone bought: enclosures with their animals and all their floor regions.
class BoughtHerbivoreZone : public HerbivoreScene {
protected:
    std::string Save() const override {
        const std::string bought =
            R"({"ProgressUnlockAnimationShowed": true, "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0})";
        const std::string zoo = bought + R"(, "AnimalCount": 2, "FoodContainerSlotCount": 3})";
        return R"({"_version": 1, "Money": 0, "UnlockProgressLevel": 30, "TutorialFinished": true,
            "zooSiteDataLookup": {"2010": )" +
               zoo + R"(, "2040": )" + zoo + R"(, "2050": )" + zoo + R"(, "2060": )" + zoo +
               R"(}, "storageSiteDataLookup": {"2021": )" + bought +
               R"(}}, "transformationSiteDataLookup": {"2030": )" + bought +
               R"(}}, "productionSiteDataLookup": {"2020": {"_JType": "Grass", "SlotCount": 4,
                "ProgressUnlockAnimationShowed": true,
                "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}},
            "staffSiteDataLookup": {"2070": )" +
               bought + R"(}, "2071": )" + bought + R"(}, "2072": )" + bought + R"(}, "2073": )" +
               bought + R"(}}, "unlockableWrapperSiteDataLookup": {"2004": )" + bought + R"(}}})";
    }
};

TEST_F(NewHerbivoreZone, EveryConfiguredPlaceStandsOnceInThePark) {
    ASSERT_EQ(manager->ZoneID(), GameplayScene::Herbivore);
    std::map<std::string, int> sites;
    for (const Site* site : World::Current()->FindObjectsOfType<Site>())
        ++sites[site->IdentifierName()];
    // The till and the bin are open from the start and carry no identifier of their own.
    sites["Herbivore.Checkout"] +=
        static_cast<int>(World::Current()->FindObjectsOfType<CheckoutSite>().size());
    sites["Herbivore.TrashBin"] +=
        static_cast<int>(World::Current()->FindObjectsOfType<TrashBinSite>().size());
    const std::vector<std::string> names = ConfiguredPlaces();
    ASSERT_GE(names.size(), 17u) << "the zone's places are in the progress table";
    for (const std::string& name : names) {
        if (const auto region = RegionPlaces.find(name); region != RegionPlaces.end()) {
            const ::Transform* place = Find(region->second.c_str());
            EXPECT_NE(place, nullptr) << name << " has no " << region->second;
            continue;
        }
        EXPECT_EQ(sites[name], 1) << name;
    }
    // No site is placed twice under the same identifier.
    for (const auto& [name, count] : sites) {
        if (!name.empty()) {
            EXPECT_LE(count, 1) << name;
        }
    }
}

TEST_F(NewHerbivoreZone, EveryUnlockRegionIsReachedAndClearOfTheOthers) {
    ExpectRegionsReachableAndApart();
}

TEST_F(BoughtHerbivoreZone, EveryRegionAndVisitPointOfTheBoughtParkIsReached) {
    ExpectRegionsReachableAndApart();
    const NavSurface* ground = NavSurface::Find();
    ASSERT_NE(ground, nullptr);
    for (const char* zoo :
         {"Zebra Enclosure", "Giraffe Enclosure", "Ostrich Enclosure", "Reindeer Enclosure"}) {
        const ::Transform* visits = Find((std::string(zoo) + "/Working/VisitPoints").c_str());
        ASSERT_NE(visits, nullptr) << zoo;
        ASSERT_TRUE(visits->GetGameObject()->ActiveInHierarchy()) << zoo << " is not bought";
        for (int i = 0; i < visits->ChildCount(); ++i)
            EXPECT_TRUE(Reached(visits->GetChild(i)->Position())) << zoo << " visit " << i;
    }
    // Visitors come in at the gate and leave by the checkout.
    ASSERT_NE(manager->GatePoint(), nullptr);
    EXPECT_TRUE(Reached(manager->GatePoint()->Position()));
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(checkout, nullptr);
    EXPECT_TRUE(ground->IsReachable(manager->GatePoint()->Position(),
                                    checkout->CheckoutPoint()->Position()));
}

// Thieves run for the zone's edge, from the till and from every enclosure.
TEST_F(BoughtHerbivoreZone, EveryEscapePointIsAtTheEdgeAndReached) {
    const NavSurface* ground = NavSurface::Find();
    ASSERT_NE(ground, nullptr);
    ::Transform* points = Find("Thief Escape Points");
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->ChildCount(), 5);
    for (ThiefType type : {ThiefType::Money, ThiefType::Animal})
        EXPECT_NE(manager->GetRandomThiefEscapePoint(type), nullptr);
    auto* checkout = dynamic_cast<CheckoutSite*>(manager->CheckoutSite());
    ASSERT_NE(checkout, nullptr);
    std::vector<glm::vec3> starts{checkout->CheckoutPoint()->Position()};
    for (const char* zoo :
         {"Zebra Enclosure", "Giraffe Enclosure", "Ostrich Enclosure", "Reindeer Enclosure"})
        for (const char* visit : {"/Working/VisitPoints/Visit0", "/Working/VisitPoints/Visit7"}) {
            const ::Transform* point = Find((std::string(zoo) + visit).c_str());
            ASSERT_NE(point, nullptr) << zoo << visit;
            starts.push_back(point->Position());
        }
    for (int i = 0; i < points->ChildCount(); ++i) {
        const glm::vec3 point = points->GetChild(i)->Position();
        EXPECT_GT(std::max(std::abs(point.x), std::abs(point.z)), 25.0f) << "at the edge";
        EXPECT_TRUE(OnGround(point)) << points->GetChild(i)->GetGameObject()->Name();
        for (const glm::vec3& start : starts)
            EXPECT_TRUE(ground->IsReachable(start, point))
                << points->GetChild(i)->GetGameObject()->Name() << " from " << start.x << ", "
                << start.z;
    }
}

// The 6 x 6 m by the entrance stays free for the gate to the other zones: no region and nothing
// that stands in the way is in it, and the keeper walks onto it.
TEST_F(BoughtHerbivoreZone, TheGatePlaceByTheEntranceIsClearAndWalkable) {
    const ::Transform* place = Find("Zone Gate Place");
    ASSERT_NE(place, nullptr);
    const glm::vec3 centre = place->Position();
    const ::Transform* entrance = Find("Entrance");
    ASSERT_NE(entrance, nullptr);
    EXPECT_LT(glm::distance(centre, entrance->Position()), 12.0f) << "by the entrance";
    const auto inside = [&](const glm::vec3& p) {
        return std::abs(p.x - centre.x) < 3.0f && std::abs(p.z - centre.z) < 3.0f;
    };
    for (const auto& [path, position] : Regions()) EXPECT_FALSE(inside(position)) << path;
    for (const NavObstacle* obstacle : World::Current()->FindObjectsOfType<NavObstacle>()) {
        glm::vec3 low(1e9f), high(-1e9f);
        for (const glm::vec3& corner : obstacle->WorldCorners()) {
            low = glm::min(low, corner);
            high = glm::max(high, corner);
        }
        const bool apart = high.x <= centre.x - 3.0f || low.x >= centre.x + 3.0f ||
                           high.z <= centre.z - 3.0f || low.z >= centre.z + 3.0f;
        EXPECT_TRUE(apart) << obstacle->GetGameObject()->Name() << " stands in the gate's place";
    }
    EXPECT_TRUE(Reached(centre));
}

}  // namespace
