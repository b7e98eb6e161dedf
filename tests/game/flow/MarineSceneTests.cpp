#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/physics/Collider.h"
#include "game/flow/GameManager.h"
#include "game/flow/ZoneRunFixture.h"
#include "game/regions/ATMRegion.h"
#include "game/regions/InteractRegion.h"
#include "game/regions/OpenUIRegion.h"
#include "game/regions/UpgradeRegion.h"
#include "game/sites/Site.h"
#include "game/staff/StaffSite.h"
#include "game/staff/TemporaryHireStaffRegion.h"

// The shipped marine zone with every one of its unlocks available: what its configuration and the
// progress table name is in the scene once, and the keeper can get to every place it pays, picks
// up or drops at, before buying and with everything bought.
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json ReadShipped(const char* relative) {
    std::ifstream in(fs::path(SourceDir()) / relative);
    return json::parse(in, nullptr, false, true);
}

// Every "Marine." entry of the progress table but the animals, which belong to their enclosures.
std::set<std::string> ZoneUnlocks() {
    std::set<std::string> names;
    const json table = ReadShipped("data/config/progress.json");
    for (const json& entry : table["ProgressUnlockEntries"]) {
        const std::string id = entry.value("ID", "");
        if (id.rfind("Marine.", 0) == 0 && id.find(".Animal") == std::string::npos)
            names.insert(id);
    }
    return names;
}

void CollectValues(const json& node, const std::string& key, std::vector<std::string>& out) {
    if (node.is_object()) {
        for (const auto& [name, value] : node.items()) {
            if (name == key && value.is_string()) out.push_back(value.get<std::string>());
            CollectValues(value, key, out);
        }
    } else if (node.is_array()) {
        for (const json& value : node) CollectValues(value, key, out);
    }
}

::Transform* RootOf(::Transform* t) {
    while (t->Parent()) t = t->Parent();
    return t;
}

// A floor footprint on the ground plane.
struct Footprint {
    glm::vec2 Min;
    glm::vec2 Max;
    bool Overlaps(const Footprint& o, float margin = 0.0f) const {
        return Min.x < o.Max.x - margin && o.Min.x < Max.x - margin && Min.y < o.Max.y - margin &&
               o.Min.y < Max.y - margin;
    }
};

Footprint FootprintOf(const Aabb& box) { return {{box.Min.x, box.Min.z}, {box.Max.x, box.Max.z}}; }

Footprint FootprintOf(const NavVolume& volume) {
    Footprint f{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const glm::vec3& c : volume.WorldCorners()) {
        f.Min = glm::min(f.Min, glm::vec2(c.x, c.z));
        f.Max = glm::max(f.Max, glm::vec2(c.x, c.z));
    }
    return f;
}

std::string Describe(const glm::vec3& p) {
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)", p.x, p.z);
    return text;
}

class MarineScene : public ZoneRun {
protected:
    std::string Save() const override {
        return R"({"_version": 1, "Money": 0, "UnlockProgressLevel": 33, "TutorialFinished": true})";
    }
    void SetUp() override {
        GameManager::OverrideStartZone(GameplayScene::Marine);
        ZoneRun::SetUp();
        ASSERT_EQ(manager->Data()->UnlockProgressLevel, 33);
        surface = NavSurface::Find();
        ASSERT_NE(surface, nullptr);
        ::Transform* gate = Find("GameplayManager/GatePoint");
        ASSERT_NE(gate, nullptr);
        entrance = gate->Position();
    }

    std::vector<Site*> Sites() const {
        std::vector<Site*> sites = World::Current()->FindObjectsOfType<Site>();
        std::erase_if(sites, [](Site* s) { return !s->GetGameObject()->ActiveInHierarchy(); });
        return sites;
    }
    void BuyEverything() {
        for (Site* site : Sites()) site->TryUnlockAutomatically();
        app.RunFor(6.0);
    }

    // The keeper, a visitor or a staff member can stand at `point` and walk there from the gate.
    void ExpectOnTheWalkableGround(const glm::vec3& point, const std::string& what) const {
        NavHit hit;
        const bool onSurface = surface->SamplePosition(point, 1.0f, hit);
        const float off =
            glm::length(glm::vec2(hit.Position.x - point.x, hit.Position.z - point.z));
        EXPECT_TRUE(onSurface && off < 0.45f)
            << what << " at " << Describe(point) << " is off the walkable ground by " << off;
        EXPECT_TRUE(surface->IsReachable(entrance, point))
            << what << " at " << Describe(point) << " cannot be walked to from the entrance";
    }

    NavSurface* surface = nullptr;
    glm::vec3 entrance{0.0f};
};

TEST_F(MarineScene, EverySiteAndRegionOfTheZoneIsPlacedOnce) {
    std::map<std::string, int> placed;
    for (Site* site : Sites()) {
        if (site->SiteType() == SiteType::Checkout)
            ++placed["Marine.Checkout"];
        else if (site->SiteType() == SiteType::TrashBin)
            ++placed["Marine.TrashBin"];
        else
            ++placed[site->IdentifierName()];
    }
    // The regions name their entries in the scene; the runtime has exactly one of each.
    std::vector<std::string> regionIDs;
    CollectValues(ReadShipped("data/scenes/marine.json"), "progressUnlockIDRef", regionIDs);
    for (const std::string& id : regionIDs) ++placed[id];
    const World* world = World::Current();
    EXPECT_EQ(world->FindObjectsOfType<ATMRegion>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<OpenPlayerUIRegion>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<OpenStaffUIRegion>().size(), 1u);
    EXPECT_EQ(world->FindObjectsOfType<PlayerHandCapacityUpgradeRegion>().size(), 1u);
    EXPECT_GE(world->FindObjectsOfType<TemporaryHireStaffRegion>().size(), 1u);

    const std::set<std::string> expected = ZoneUnlocks();
    ASSERT_GE(expected.size(), 18u) << "the progress table lost the zone";
    // A zone may have several trash bins; everything else is placed once.
    for (const std::string& id : expected) {
        if (id == "Marine.TrashBin") {
            EXPECT_GE(placed[id], 1) << id;
        } else {
            EXPECT_EQ(placed[id], 1) << id;
        }
    }
    // Nothing in the scene claims another zone's entry or one the table does not have.
    for (const auto& [id, count] : placed)
        EXPECT_TRUE(expected.count(id)) << id << " is placed but is not one of the zone's unlocks";

    // Every staff kind the zone hires has its room.
    std::set<StaffType> rooms;
    for (Site* site : Sites())
        if (auto* room = dynamic_cast<StaffSite*>(site)) rooms.insert(room->StaffType());
    EXPECT_EQ(rooms.size(), 5u);
}

TEST_F(MarineScene, BeforeBuyingEveryPriceStandsOnTheWalkableGround) {
    // Everything is available at once; the sites show their prices one camera focus after another.
    auto waiting = [&] {
        std::vector<Site*> sites;
        for (Site* site : Sites())
            if (site->IsUnlockable() && !site->IsRegistered()) sites.push_back(site);
        return sites;
    };
    auto showing = [](Site* site) {
        UnlockInteractRegion* region = site->GetUnlockInteractRegion();
        return region && region->GetGameObject()->ActiveInHierarchy();
    };
    ASSERT_GE(waiting().size(), 10u) << "the zone's sites are not waiting to be bought";
    WaitFor([&] { return std::ranges::all_of(waiting(), showing); }, 180.0f);
    for (Site* site : waiting()) {
        ASSERT_TRUE(showing(site)) << site->IdentifierName() << " shows no price";
        ExpectOnTheWalkableGround(site->GetUnlockInteractRegion()->GetTransform()->Position(),
                                  site->IdentifierName());
    }
    for (const char* point : {"Thief Escape Points/Money East", "Thief Escape Points/Money South",
                              "Thief Escape Points/Animal East", "Thief Escape Points/Animal North",
                              "Thief Escape Points/Animal South"}) {
        ::Transform* t = Find(point);
        ASSERT_NE(t, nullptr) << point;
        ExpectOnTheWalkableGround(t->Position(), point);
    }
}

TEST_F(MarineScene, WithEverythingBoughtEveryRegionIsReachableAndClearOfTheOthers) {
    BuyEverything();
    for (Site* site : Sites())
        EXPECT_TRUE(!site->IsUnlockable() || site->IsRegistered()) << site->IdentifierName();

    // Where the keeper and the staff stand to work: every floor region, and the points agents
    // walk to.
    struct Spot {
        ::Transform* Root;
        Footprint Floor;
        std::string Name;
    };
    std::vector<Spot> spots;
    for (InteractRegion* region : World::Current()->FindObjectsOfType<InteractRegion>()) {
        ::Transform* t = region->GetTransform();
        const std::string name =
            RootOf(t)->GetGameObject()->Name() + "/" + t->GetGameObject()->Name();
        if (RootOf(t)->GetGameObject()->Name() == "Player") continue;
        ExpectOnTheWalkableGround(t->Position(), name);
        if (auto* box = t->GetGameObject()->GetComponent<BoxCollider>())
            spots.push_back({RootOf(t), FootprintOf(box->WorldBounds()), name});
    }
    ASSERT_GE(spots.size(), 25u);
    for (const char* point :
         {"Fishing Spot/Working/StandPoint", "Fishing Spot/Working/FetchPoint",
          "Fish Shelf/Working/FetchPoint", "Seaweed Farm/Working/FetchPoint",
          "Sushi Bar/Working/FetchPoint", "Checkout/Working/CheckoutPoint",
          "Trash Bin/Working/AgentStopPoint", "Trash Bin North/Working/AgentStopPoint",
          "Penguin Enclosure/Working/FoodLoadPoint", "Sea Lion Enclosure/Working/PooCollectPoint",
          "Feed Staff Room/SpawnPoint", "Fisher Staff Room/SpawnPoint",
          "Security Staff Room/SpawnPoint", "Cashier Staff Room/SpawnPoint",
          "Clean Poo Staff Room/SpawnPoint"}) {
        ::Transform* t = Find(point);
        ASSERT_NE(t, nullptr) << point;
        ExpectOnTheWalkableGround(t->Position(), point);
    }

    // Regions of different places never share floor, and no body stands on another place's
    // region.
    for (size_t i = 0; i < spots.size(); ++i)
        for (size_t j = i + 1; j < spots.size(); ++j)
            if (spots[i].Root != spots[j].Root) {
                EXPECT_FALSE(spots[i].Floor.Overlaps(spots[j].Floor))
                    << spots[i].Name << " overlaps " << spots[j].Name;
            }
    struct Body {
        ::Transform* Root;
        Footprint Floor;
        std::string Name;
    };
    std::vector<Body> bodies;
    for (NavObstacle* obstacle : World::Current()->FindObjectsOfType<NavObstacle>()) {
        ::Transform* t = obstacle->GetTransform();
        bodies.push_back({RootOf(t), FootprintOf(*obstacle),
                          RootOf(t)->GetGameObject()->Name() + "/" + t->GetGameObject()->Name()});
    }
    for (const Body& body : bodies) {
        for (const Spot& spot : spots)
            if (body.Root != spot.Root) {
                EXPECT_FALSE(body.Floor.Overlaps(spot.Floor))
                    << body.Name << " stands on " << spot.Name;
            }
        for (const Body& other : bodies)
            if (&other < &body && other.Root != body.Root) {
                EXPECT_FALSE(body.Floor.Overlaps(other.Floor, 0.05f))
                    << body.Name << " overlaps " << other.Name;
            }
    }

    // The herbivore gate goes up by the entrance on a clear, reachable 6 x 6 m square.
    ::Transform* place = Find("Places/HerbivoreGatePlace");
    ASSERT_NE(place, nullptr);
    const glm::vec3 c = place->Position();
    const Footprint square{{c.x - 3.0f, c.z - 3.0f}, {c.x + 3.0f, c.z + 3.0f}};
    EXPECT_LT(glm::distance(c, Find("Entrance")->Position()), 14.0f)
        << "the gate place is off by the entrance";
    for (const Body& body : bodies)
        EXPECT_FALSE(body.Floor.Overlaps(square)) << body.Name << " stands in the gate's place";
    for (const Spot& spot : spots)
        EXPECT_FALSE(spot.Floor.Overlaps(square)) << spot.Name << " lies in the gate's place";
    ExpectOnTheWalkableGround(c, "the gate's place");
}

// The same round by the stick alone, as a player makes it: nothing the keeper bumps into that
// the paths do not know of (a collider without an obstacle) stops it on the way.
TEST_F(MarineScene, TheKeeperWalksTheWholeRoundOfChoresByTheStick) {
    BuyEverything();
    for (const char* stop :
         {"Fishing Spot/Working/StandPoint", "Fishing Spot/Working/FishPileRegion",
          "Fish Shelf/Working/ItemRegion", "Seaweed Farm/Working/FetchPoint",
          "Sushi Bar/Working/FishRegion", "Sushi Bar/Working/SeaweedRegion",
          "Sushi Bar/Working/OutputRegion", "Sea Lion Enclosure/Working/FoodRegion",
          "Polar Bear Enclosure/Working/PooRegion", "Trash Bin North/Working/ItemRegion",
          "Platypus Enclosure/Working/FoodRegion", "Penguin Enclosure/Working/PooRegion",
          "Trash Bin/Working/ItemRegion", "Checkout/Working/MoneyRegion", "Staff Office Spot",
          "Keeper Upgrade Spot", "Places/HerbivoreGatePlace"}) {
        ::Transform* t = Find(stop);
        ASSERT_NE(t, nullptr) << stop;
        EXPECT_TRUE(WalkTo(t->Position(), 30.0f))
            << "the keeper did not get to " << stop << " from "
            << Describe(keeper->GetTransform()->Position());
    }
}

}  // namespace
