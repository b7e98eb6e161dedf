#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Platform.h"
#include "game/config/GameplayConfig.h"
#include "game/items/Item.h"
#include "game/items/ItemContainer.h"
#include "game/items/PickupableItem.h"
#include "game/persistence/SiteStateData.h"
#include "game/sites/ServiceSiteFixture.h"
#include "game/zoo/AnimalController.h"
#include "game/zoo/AnimalStateMachine.h"
#include "game/zoo/ZooSite.h"
#include "support/TestServices.h"

namespace ZooTest {

using Faunel::Animal::AnimalController;
using Faunel::Animal::AnimalStateType;

inline constexpr int LionZooID = 71;
// Progress identifiers of the three lions.
inline constexpr int FirstLionID = 72;

// A lion enclosure of the shipped template in a scene of zone 0. Its record: three lions at
// most (100 and 200 in money, the third through a reward offer), four visitors, a trough of
// one slot growing to three, fee factors 1, 1.5 and 2 times a reward multiplier of 2. Lions
// have 5 s of stamina, eat for 1 s and drop no poo unless a test says so.
class Enclosure : public ServiceSiteTest::Scene {
protected:
    void Configure(GameplayConfig& config) override {
        AnimalConfig lion;
        lion.Type = AnimalType::Lion;
        lion.FoodType = ItemType::RedMeat;
        lion.Icon = "icons/animal_lion";
        lion.ObjectPrefab = "animals/Lion";
        lion.StaminaDuration = 5.0f;
        lion.EatDuration = 1.0f;
        lion.WanderIdleDurationMinMax = {1.0f, 1.0f};
        lion.IdleVariantDurationMinMax = {1.0f, 1.0f};
        lion.PooReleaseDurationMinMax = {1000.0f, 1000.0f};
        AnimalConfig lioness = lion;
        lioness.ObjectPrefab = "animals/Lioness";
        animals = {lion, lioness};

        zoo.ZooID.Value = SmallGuid(LionZooID);
        zoo.AnimalType = AnimalType::Lion;
        zoo.UnlockCost = 500;
        zoo.MaxAnimalCount = 3;
        zoo.MaxVisitorCount = 4;
        zoo.FoodContainerMaxCapacity = 3;
        zoo.FoodContainerInitialCapacity = 1;
        zoo.AnimalUnlockInfos = {{100, false}, {200, false}, {0, true}};
        zoo.VisitRewardMultiplier = 2.0f;
        zoo.AnimalCountRewardMultiplier = {1.0f, 1.5f, 2.0f};
        ConfigureZoo();

        config.Animal.animalConfigs = animals;
        config.Site.zooSiteConfigs.push_back(zoo);
        for (const ProgressUnlockEntry& entry : progress)
            config.ProgressUnlockConfig.ProgressUnlockEntries.push_back(entry);
        config.ProgressUnlockConfig.Initialize();
    }
    // A suite's changes to the records above.
    virtual void ConfigureZoo() {}

    // Gives animal `index` a progress entry (and the animals before it entries-less identifiers).
    void AnimalNeedsProgress(int index, int level, bool advances) {
        while (static_cast<int>(zoo.AnimalProgressUnlockIDs.size()) <= index) {
            UniqueGuidRef id;
            id.Value =
                SmallGuid(FirstLionID + static_cast<int>(zoo.AnimalProgressUnlockIDs.size()));
            zoo.AnimalProgressUnlockIDs.push_back(id);
        }
        progress.push_back({zoo.AnimalProgressUnlockIDs[static_cast<size_t>(index)],
                            ProgressUnlockInfo{level, advances}});
    }

    // The shipped lion enclosure, working from the start with `animals` lions and `slots` trough
    // slots; `configure` changes its fields before it wakes, as a scene would.
    ZooSite* PlaceZoo(int animalCount, int slots = 1,
                      const std::function<void(ZooSite&)>& configure = nullptr) {
        return Place<ZooSite>("sites/zoos/LionZoo", glm::vec3(0.0f), [&](ZooSite& site) {
            RecordRef<UniqueGuidRef> identifier;
            identifier.Set("lions", Identifier(LionZooID));
            SetField(site, "identifier", identifier);
            auto state = Data().LoadZooSiteStateData(LionZooID).second;
            ASSERT_NE(state, nullptr);
            state->SiteUnlockState.Unlocked = true;
            state->AnimalCount = animalCount;
            state->FoodContainerSlotCount = slots;
            if (animalCount < zoo.MaxAnimalCount)
                state->CurrentAnimalUnlockState = {
                    false, zoo.AnimalUnlockInfos[static_cast<size_t>(animalCount)].Price};
            else
                state->CurrentAnimalUnlockState = {true, 0};
            if (configure) configure(site);
        });
    }

    Faunel::Data::ZooSiteStateData& Record() {
        return *Data().LoadZooSiteStateData(LionZooID).second;
    }

    // A piece of meat put straight into the trough's lowest free slot.
    Item* Feed(ZooSite& site) {
        GameObject* meat = assets->Instantiate("items/RedMeat");
        EXPECT_NE(meat, nullptr);
        Item* item = meat ? meat->GetComponent<Item>() : nullptr;
        EXPECT_TRUE(item && site.FoodContainer()->AddItem(item, ItemMoveOption::Instant()));
        return item;
    }

    // A poo lying in the enclosure.
    void DropPoo(ZooSite& site) {
        GameObject* poo = assets->Instantiate("items/Poo");
        auto* item = poo->GetComponent<PickupableItem>();
        item->SetPickupableState(true);
        ASSERT_TRUE(site.PooContainer()->AddItem(item));
    }

    // Runs frames until `done` holds or `seconds` pass; whether it held.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) + 1; ++frame) {
            if (done()) return true;
            app.Frame();
        }
        return done();
    }

    static AnimalStateType StateOf(const ZooSite& site, int id) {
        return site.GetAnimal(id)->State();
    }

    std::vector<AnimalConfig> animals;
    ZooSiteConfig zoo;
    std::vector<ProgressUnlockEntry> progress;
};

using TestServices::RecordingAnalytics;

}  // namespace ZooTest
