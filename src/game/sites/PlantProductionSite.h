#pragma once

#include <vector>

#include "engine/assets/AssetRefs.h"
#include "engine/routine/RoutineHandle.h"
#include "game/items/ItemContainer.h"
#include "game/sites/ProductionSite.h"

class Item;
class Routine;
class UnlockInteractRegion;

// Where one slot's plant springs up, where it stands while it grows, and where the region that
// buys the slot appears.
struct GrassSlotConfigEntry {
    Ref<::Transform> IdlePoint;
    Ref<::Transform> SpawnPoint;
    Ref<::Transform> UnlockInteractRegionPoint;

    template <class A>
    void Describe(A& a) {
        a("IdlePoint", IdlePoint);
        a("SpawnPoint", SpawnPoint);
        a("UnlockInteractRegionPoint", UnlockInteractRegionPoint);
    }
};

// A plot of slots bought one by one, each growing one plant at a time: the player picks a grown
// plant up by walking over it and the next one starts in that slot at once. The slots owned and
// the price still due on the next one are saved; the plants are not, so every slot regrows from
// the start after a restart. Grass plots and seaweed beds differ only in how a plant comes up.
class PlantProductionSite : public ProductionSite {
public:
    static constexpr float RiseDuration = 0.5f;
    static constexpr float PickableDelay = 0.4f;

    ::ItemContainer* ItemContainer() const override { return itemContainer.Get(); }

    // Starts (or restarts) the growth of a slot, replacing whatever plant it held.
    void StartGrowth(int slot);
    // Shows the region that buys the next slot, unless every slot is owned or its price is below
    // 1 (such a slot is granted by a tutorial).
    void CheckSlotUnlockState();
    // Brings the next slot's price in the record in line with the slots owned.
    void UpdateStateData();

    // The slots the plot has places for, in unlock order.
    virtual int SlotEntryCount() const = 0;
    // Null for a slot the plot has no place for.
    virtual const GrassSlotConfigEntry* SlotEntry(int slot) const = 0;
    // The plant growing or waiting in a slot; null while the slot has none.
    GameObject* SpawnedPlant(int slot) const;
    UnlockInteractRegion* SlotUnlockRegion() const { return plot->slotRegion.Get(); }

    void OnDestroy() override;

protected:
    PlantProductionSite() = default;
    PlantProductionSite(const PlantProductionSite&) = default;

    struct PlotConfig {
        float GrowDuration = 0.0f;
        int MaxSlotCount = 0;
        const std::vector<int>* SlotUnlockCosts = nullptr;
    };
    // The numbers of this kind's configuration record; zeros without one.
    virtual PlotConfig PlotSettings() const = 0;
    // Sets the new plant on its way from the slot's spawn point to where it grows.
    virtual void RaisePlant(int slot, Item& plant) = 0;
    virtual void OnStateDataUpdated() {}

    void PreInitialize() override;
    void Initialize() override;

    // The first slot for free, when none is owned yet (tutorials). A plot that is not working
    // yet only keeps the slot in its record and grows it once it starts.
    void GrantFirstSlot();
    Faunel::Data::GrassProductionSiteStateData* PlotState() const;
    bool IsWorking() const { return plot->working; }

    template <class A, class Entries>
    void DescribePlot(A& a, Entries& slotConfigs) {
        ProductionSite::Describe(a);
        a("itemContainer", itemContainer);
        a("grassContainerRoot", grassContainerRoot);
        a("grassSlotConfigs", slotConfigs);
        a("unlockInteractRegionPrefab", unlockInteractRegionPrefab);
    }

private:
    struct Slot {
        Ref<GameObject> plant;
        RoutineHandle growth;
        Rx::Disposable pickedUp;
    };

    Routine GrowthRoutine(int slot);
    void OnPlantPickedUp(int slot, GameObject* plant);
    int SlotUnlockCost(int slot) const;
    void SpawnSlotRegion(int slot);
    void RemoveSlotRegion();
    void OnSlotUnlocked();
    // The plant template, once checked to carry what a plant needs; null (said once) otherwise.
    GameObject* PlantTemplate();

    Ref<::ItemContainer> itemContainer;
    Ref<::Transform> grassContainerRoot;
    TemplateRef unlockInteractRegionPrefab;

    struct Runtime {
        std::vector<Slot> slots;
        bool working = false;
        Ref<UnlockInteractRegion> slotRegion;
        Rx::Disposable slotUnlockRegionCancellation;
        bool plantTemplateChecked = false;
        Ref<GameObject> plantTemplate;
        bool warnedMissingSlot = false;
    };
    PerInstance<Runtime> plot;
};
