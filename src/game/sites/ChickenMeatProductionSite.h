#pragma once

#include <vector>

#include "engine/routine/RoutineHandle.h"
#include "game/foundation/BitSet32.h"
#include "game/items/ItemContainer.h"
#include "game/sites/ProductionSite.h"

class PolymorphChicken;
class Routine;

// One chicken place of a run: the nest its egg is laid on and the points the chicken wanders
// between once hatched. The place's index is the chicken's id.
struct AnimalSiteConfigEntry {
    Ref<::Transform> EggPoint;
    std::vector<Ref<::Transform>> IdlePoints;

    template <class A>
    void Describe(A& a) {
        a("EggPoint", EggPoint);
        a("IdlePoints", IdlePoints);
    }
};

// A chicken run: it lays an egg every production interval (the laying upgrade shortens it) while
// fewer chickens than its limit are about; each egg hatches into a chicken that the player takes
// by walking into it. Chickens and their ids are not saved: the run starts empty every time.
class ChickenMeatProductionSite final : public ProductionSite {
public:
    // Ids live in a 32-bit set.
    static constexpr int MaxChickenCount = 32;

    ChickenMeatProductionSite() = default;
    ChickenMeatProductionSite(const ChickenMeatProductionSite&) = default;

    ::ItemContainer* ItemContainer() const override { return itemContainer.Get(); }

    // Lays an egg on the free place with the highest id, unless the run is at its limit.
    void TrySpawnEgg();
    void OnEggHatched(PolymorphChicken* chicken);
    void OnChickenPickedUp(PolymorphChicken* chicken);

    int ChickenCount() const { return run->chickenCount; }
    BitSet32 OccupiedIDs() const { return run->occupiedIDBitSet; }
    float ProductionInterval() const { return run->productionInterval; }
    // The most chickens at once: the configured limit, as far as the run has places for them.
    int ProductionLimit() const { return run->productionLimit; }

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        ProductionSite::Describe(a);
        a("chickenContainerRoot", chickenContainerRoot);
        a("itemContainer", itemContainer);
        a("animalSiteConfigs", animalSiteConfigs);
    }

protected:
    void InitializeConfigAndData() override;
    void Initialize() override;

private:
    Routine ProductionLoop();
    const ChickenProductionSiteConfig* ChickenConfig() const;
    Faunel::Data::ChickenProductionSiteStateData* ChickenState() const;
    // The egg template, once checked to carry a chicken; null (said once) otherwise.
    GameObject* ChickenTemplate();

    Ref<::Transform> chickenContainerRoot;
    Ref<::ItemContainer> itemContainer;
    std::vector<AnimalSiteConfigEntry> animalSiteConfigs;

    struct Runtime {
        float productionInterval = 0.0f;
        int productionLimit = 0;
        BitSet32 occupiedIDBitSet;
        int chickenCount = 0;
        Rx::Disposable stateSubscription;
        RoutineHandle production;
        bool chickenTemplateChecked = false;
        Ref<GameObject> chickenTemplate;
    };
    PerInstance<Runtime> run;
};
