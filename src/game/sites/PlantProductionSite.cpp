/*
 * Runs the slots of a plot through growth, pick-up and regrowth, and sells the next slot through
 * an unlock region. Each slot has its own growth routine, which puts the ripe plant in the
 * container and waits for its pick-up; OnPlantPickedUp then starts the slot again. A paid region
 * leads to OnSlotUnlocked, which updates the record, saves, grows the new slot and offers the one
 * after it. PreInitialize must size the slots before growth starts, and no region is offered until
 * Initialize has marked the plot as working.
 */
#include "game/sites/PlantProductionSite.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/routine/RoutineRunner.h"
#include "game/foundation/RunTally.h"
#include "game/items/PickupableItem.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/sites/PolymorphPlant.h"

Faunel::Data::GrassProductionSiteStateData* PlantProductionSite::PlotState() const {
    // LoadRecords kept the record only if it is a grass record (seaweed records are grass records).
    return static_cast<Faunel::Data::GrassProductionSiteStateData*>(ProductionState());
}

GameObject* PlantProductionSite::SpawnedPlant(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(plot->slots.size())) return nullptr;
    return plot->slots[static_cast<size_t>(slot)].plant.Get();
}

// A running GrowthRoutine keeps a reference to its Slot across its waits, so the vector must not
// be resized once growth has started.
void PlantProductionSite::PreInitialize() {
    plot->slots.clear();
    plot->slots.resize(static_cast<size_t>(SlotEntryCount()));
}

void PlantProductionSite::Initialize() {
    Site::Initialize();
    Faunel::Data::GrassProductionSiteStateData* state = PlotState();
    // Without a record the plot never becomes working: nothing grows from here and no region
    // appears.
    if (!state) return;
    plot->working = true;
    const PlotConfig settings = PlotSettings();
    if (::ItemContainer* container = itemContainer.Get())
        container->Initialize(ContainerType::Source, ItemType(), settings.MaxSlotCount);
    else
        Complain("has no itemContainer; its plants can be picked up but no one is told of them");
    if (!grassContainerRoot) Complain("has no grassContainerRoot; its plants grow under the site");
    if (SlotEntryCount() < settings.MaxSlotCount)
        Complain("has places for " + std::to_string(SlotEntryCount()) +
                 " slots in grassSlotConfigs but " + std::to_string(settings.MaxSlotCount) +
                 " are configured; the rest are never offered");
    for (int slot = 0; slot < state->SlotCount; ++slot) StartGrowth(slot);
    CheckSlotUnlockState();
}

void PlantProductionSite::StartGrowth(int slot) {
    if (slot < 0 || slot >= static_cast<int>(plot->slots.size()) || !SlotEntry(slot)) {
        // The flag is for the whole plot, so only the first missing slot is reported.
        if (!plot->warnedMissingSlot)
            Complain("has no place for slot " + std::to_string(slot) + " in grassSlotConfigs");
        plot->warnedMissingSlot = true;
        return;
    }
    Slot& cell = plot->slots[static_cast<size_t>(slot)];
    // The old routine and subscription go first, so that neither can still act on the cell once
    // the new routine fills it.
    cell.growth.Stop();
    cell.pickedUp.Dispose();
    cell.growth = Routines::Start(this, GrowthRoutine(slot));
}

GameObject* PlantProductionSite::PlantTemplate() {
    if (plot->plantTemplateChecked) return plot->plantTemplate.Get();
    // Set before the checks, so a template that fails them stays null and is complained about
    // once, not at each growth.
    plot->plantTemplateChecked = true;
    GameObject* original = ItemTemplate();
    if (!original) return nullptr;
    if (!original->GetComponent<PickupableItem>() || !original->GetComponent<PolymorphPlant>()) {
        Complain(
            "grows from the template '" + original->Name() +
            "', which lacks a PickupableItem or a PolymorphGrass/PolymorphSeaweed; nothing grows");
        return nullptr;
    }
    plot->plantTemplate = original;
    return original;
}

Routine PlantProductionSite::GrowthRoutine(int slot) {
    Slot& cell = plot->slots[static_cast<size_t>(slot)];
    // Only a restart finds a plant here; after a pick-up the cell has been cleared, so the carried
    // plant is not destroyed.
    if (GameObject* previous = cell.plant.Get()) Object::Destroy(previous);
    cell.plant = nullptr;
    GameObject* original = PlantTemplate();
    if (!original) co_return;

    ::Transform* parent = grassContainerRoot ? grassContainerRoot.Get() : Transform();
    Ref<GameObject> plant = GameObject::Instantiate(original, parent);
    cell.plant = plant;
    RaisePlant(slot, *plant->GetComponent<PickupableItem>());

    // With a GrowDuration of 10 the plant is FullyGrown after 10.5 seconds and can be picked up
    // after 10.9.
    co_await WaitForSeconds(PlotSettings().GrowDuration + RiseDuration);
    // The plant may have been destroyed during the wait; the slot then stays empty until
    // StartGrowth is called for it again.
    if (!plant) co_return;
    plant->GetComponent<PolymorphPlant>()->ChangeState(PolymorphPlant::State::FullyGrown);
    co_await WaitForSeconds(PickableDelay);
    if (!plant) co_return;

    PickupableItem* item = plant->GetComponent<PickupableItem>();
    Ref<PlantProductionSite> self = this;
    // Subscribed before the plant becomes pickupable, so that no pick-up can go unnoticed.
    cell.pickedUp = item->PickedUpObservable().First().Subscribe([self, slot, plant] {
        if (PlantProductionSite* site = self.Get()) site->OnPlantPickedUp(slot, plant.Get());
    });
    item->SetPickupableState(true);
    if (::ItemContainer* container = itemContainer.Get()) container->AddItem(item);
}

void PlantProductionSite::OnPlantPickedUp(int slot, GameObject* plant) {
    Slot& cell = plot->slots[static_cast<size_t>(slot)];
    // Let go once this notification is over; First() has already finished with it.
    Rx::Disposable finished = std::move(cell.pickedUp);
    // The plant belongs to its carrier now.
    if (cell.plant.Get() == plant) cell.plant = nullptr;
    if (plant) {
        plant->GetComponent<PolymorphPlant>()->ChangeState(PolymorphPlant::State::Item);
        plant->GetComponent<PickupableItem>()->SetPickupableState(false);
    }
    // The cell's plant and subscription were emptied above, so the restart neither destroys the
    // carried plant nor disposes the subscription that is notifying right now.
    StartGrowth(slot);
}

// A slot beyond the cost list costs 0, which SpawnSlotRegion takes as not for sale. With costs 0,
// 50, 120 and one slot owned, the next is slot 1 at 50.
int PlantProductionSite::SlotUnlockCost(int slot) const {
    const std::vector<int>* costs = PlotSettings().SlotUnlockCosts;
    if (!costs || slot < 0 || slot >= static_cast<int>(costs->size())) return 0;
    return (*costs)[static_cast<size_t>(slot)];
}

// SlotCount is both the number of slots owned and the index of the next one, so it must be raised
// before this call for the right price to be stored.
void PlantProductionSite::UpdateStateData() {
    Faunel::Data::GrassProductionSiteStateData* state = PlotState();
    if (!state) return;
    if (state->SlotCount < PlotSettings().MaxSlotCount)
        state->CurrentSlotUnlockState =
            Faunel::Data::UnlockState{false, SlotUnlockCost(state->SlotCount)};
    else
        state->CurrentSlotUnlockState = Faunel::Data::UnlockState{true, 0};
    OnStateDataUpdated();
}

void PlantProductionSite::CheckSlotUnlockState() {
    Faunel::Data::GrassProductionSiteStateData* state = PlotState();
    if (!state || !plot->working) return;
    if (state->SlotCount >= PlotSettings().MaxSlotCount || state->CurrentSlotUnlockState.Unlocked)
        return;
    RemoveSlotRegion();
    SpawnSlotRegion(state->SlotCount);
}

void PlantProductionSite::SpawnSlotRegion(int slot) {
    if (SlotUnlockCost(slot) < 1) return;
    const GrassSlotConfigEntry* entry = SlotEntry(slot);
    // Initialize has said already that the plot lacks places for some slots.
    if (!entry) return;
    GameObject* prefab = unlockInteractRegionPrefab.Get();
    ::Transform* point = entry->UnlockInteractRegionPoint.Get();
    if (!prefab || !point) {
        Complain(std::string("cannot offer slot ") + std::to_string(slot) + ": it has no " +
                 (prefab ? "UnlockInteractRegionPoint" : "unlockInteractRegionPrefab"));
        return;
    }
    GameObject* object = GameObject::Instantiate(prefab, point);
    UnlockInteractRegion* region = object->GetComponent<UnlockInteractRegion>();
    if (!region) {
        Complain("has an unlockInteractRegionPrefab without an UnlockInteractRegion");
        Object::Destroy(object);
        return;
    }
    // Stored before subscribing, because the completion may run inside Subscribe and
    // RemoveSlotRegion needs to find the region.
    plot->slotRegion = region;
    // Starts from the price in the record, not the configured cost, and each change is written
    // back, so a part payment is kept.
    region->Initialize(PlotState()->CurrentSlotUnlockState.UnlockPrice);
    Ref<PlantProductionSite> self = this;
    Rx::Disposable subscription = region->PriceObservable().Subscribe(
        [self](int price) {
            PlantProductionSite* site = self.Get();
            if (auto* state = site ? site->PlotState() : nullptr)
                state->CurrentSlotUnlockState.UnlockPrice = price;
        },
        [self] {
            if (PlantProductionSite* site = self.Get()) {
                // The paid region must go first, since OnSlotUnlocked may put up the next one in
                // the same field.
                site->RemoveSlotRegion();
                site->OnSlotUnlocked();
            }
        });
    // A price already paid completes at once, and the next slot's region may have taken over
    // inside the subscription.
    if (plot->slotRegion.Get() == region)
        plot->slotUnlockRegionCancellation = std::move(subscription);
}

void PlantProductionSite::RemoveSlotRegion() {
    // Moved into a local so that the field is already empty while the region is destroyed, and the
    // subscription is let go on return.
    Rx::Disposable cancelled = std::move(plot->slotUnlockRegionCancellation);
    if (UnlockInteractRegion* region = plot->slotRegion.Get()) region->Destroy();
    plot->slotRegion = nullptr;
}

void PlantProductionSite::OnSlotUnlocked() {
    Faunel::Data::GrassProductionSiteStateData* state = PlotState();
    if (!state) return;
    state->SlotCount += 1;
    RunTally::AddUnlock(IdentifierName() + ".Slot" + std::to_string(state->SlotCount),
                        Time::Seconds());
    // The new price goes into the record before the save, so the saved slot count and price belong
    // together.
    UpdateStateData();
    if (IGameplayManager* manager = IGameplayManager::Instance()) manager->SaveData();
    // Going from 1 slot to 2 grows slot 1, and the check below then offers slot 2.
    StartGrowth(state->SlotCount - 1);
    CheckSlotUnlockState();
}

// Unlike OnSlotUnlocked, this neither saves nor counts the unlock in RunTally.
void PlantProductionSite::GrantFirstSlot() {
    Faunel::Data::GrassProductionSiteStateData* state = PlotState();
    if (!state || state->SlotCount > 0) return;
    state->SlotCount = 1;
    UpdateStateData();
    if (!plot->working) return;
    StartGrowth(0);
    CheckSlotUnlockState();
}

void PlantProductionSite::OnDestroy() {
    RemoveSlotRegion();
    for (Slot& cell : plot->slots) cell.pickedUp.Dispose();
    Site::OnDestroy();
}
