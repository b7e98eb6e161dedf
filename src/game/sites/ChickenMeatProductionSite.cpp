/*
 * Keeps a run supplied with eggs through an endless routine and tracks which chicken places are
 * taken. Initialize fixes the limit and follows the upgrade record, then starts ProductionLoop,
 * which calls TrySpawnEgg between waits. An egg takes an id that is at once its bit in the
 * occupied set and its index into animalSiteConfigs. The chicken reports back through two
 * callbacks: hatching puts its item in the container, and pickup frees the id for a later egg.
 */
#include "game/sites/ChickenMeatProductionSite.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/routine/RoutineRunner.h"
#include "game/services/SoundPlayer.h"
#include "game/sites/PolymorphChicken.h"

// The cast is unchecked and rests on InitializeConfigAndData loading the records as the chicken
// types; ChickenState relies on the same.
const ChickenProductionSiteConfig* ChickenMeatProductionSite::ChickenConfig() const {
    return static_cast<const ChickenProductionSiteConfig*>(ProductionConfig());
}

Faunel::Data::ChickenProductionSiteStateData* ChickenMeatProductionSite::ChickenState() const {
    return static_cast<Faunel::Data::ChickenProductionSiteStateData*>(ProductionState());
}

void ChickenMeatProductionSite::InitializeConfigAndData() {
    LoadRecords<ChickenProductionSiteConfig, Faunel::Data::ChickenProductionSiteStateData>(
        "chicken run");
}

void ChickenMeatProductionSite::Initialize() {
    ProductionSite::Initialize();
    const ChickenProductionSiteConfig* config = ChickenConfig();
    Faunel::Data::ChickenProductionSiteStateData* state = ChickenState();
    if (!config || !state) return;

    // The record's pulse replays, so the interval is set here and again after each upgrade.
    run->stateSubscription = state->ObservableState().Subscribe([this, config, state] {
        run->productionInterval = config->ProductionIntervalUpgradeConfig.FloatValueAtLevel(
            state->ProductionIntervalUpgradeState.CurrentUpgradeLevel);
    });

    int limit = config->ProductionLimit;
    // Both caps guard the id, which must fit the 32-bit set and index animalSiteConfigs. A
    // configured 40 with 6 places is cut to 32, then to 6.
    if (limit > MaxChickenCount) {
        Complain("is configured for " + std::to_string(limit) + " chickens; ids allow " +
                 std::to_string(MaxChickenCount));
        limit = MaxChickenCount;
    }
    const int places = static_cast<int>(animalSiteConfigs.size());
    if (limit > places) {
        Complain("has " + std::to_string(places) + " chicken places in animalSiteConfigs for " +
                 std::to_string(limit) + " configured chickens; it keeps " +
                 std::to_string(places));
        limit = places;
    }
    run->productionLimit = std::max(limit, 0);

    if (::ItemContainer* container = itemContainer.Get())
        container->Initialize(ContainerType::Source, ItemType(), run->productionLimit);
    else
        Complain("has no itemContainer; its chickens can be picked up but no one is told of them");
    if (!chickenContainerRoot)
        Complain("has no chickenContainerRoot; its chickens live under the site");

    // Started last because the loop lays before it waits, and laying needs the limit set above.
    run->production = Routines::Start(this, ProductionLoop());
}

Routine ChickenMeatProductionSite::ProductionLoop() {
    while (true) {
        TrySpawnEgg();
        // The interval is read afresh for each wait, so an upgrade shows from the next one.
        co_await WaitForSeconds(run->productionInterval);
    }
}

GameObject* ChickenMeatProductionSite::ChickenTemplate() {
    if (run->chickenTemplateChecked) return run->chickenTemplate.Get();
    // Set before the checks, so a failed check is remembered too and later calls return null
    // without complaining again.
    run->chickenTemplateChecked = true;
    GameObject* original = ItemTemplate();
    if (!original) return nullptr;
    if (!original->GetComponent<PolymorphChicken>()) {
        Complain("lays from the template '" + original->Name() +
                 "', which has no PolymorphChicken; no eggs are laid");
        return nullptr;
    }
    run->chickenTemplate = original;
    return original;
}

void ChickenMeatProductionSite::TrySpawnEgg() {
    const int limit = run->productionLimit;
    if (limit <= 0 || run->chickenCount >= limit) return;
    int id = -1;
    // There is no break, so the last free candidate wins: with a limit of 4 and id 3 taken, the
    // result is 2.
    for (int candidate = 0; candidate < limit; ++candidate)
        if (!run->occupiedIDBitSet.IsSet(candidate)) id = candidate;
    if (id < 0) return;
    GameObject* original = ChickenTemplate();
    if (!original) return;

    // The place is taken from the laying of the egg until pickup, so unhatched eggs count against
    // the limit.
    run->occupiedIDBitSet.SetBit(id);
    run->chickenCount += 1;
    ::Transform* root = chickenContainerRoot ? chickenContainerRoot.Get() : Transform();
    GameObject* object = GameObject::Instantiate(original, root);
    const AnimalSiteConfigEntry& place = animalSiteConfigs[static_cast<size_t>(id)];
    // The chicken's callbacks go through a Ref and do nothing once the site is gone.
    Ref<ChickenMeatProductionSite> self = this;
    object->GetComponent<PolymorphChicken>()->Initialize(
        id, root, place.EggPoint.Get(), place.IdlePoints,
        [self](PolymorphChicken* chicken) {
            if (ChickenMeatProductionSite* site = self.Get()) site->OnEggHatched(chicken);
        },
        [self](PolymorphChicken* chicken) {
            if (ChickenMeatProductionSite* site = self.Get()) site->OnChickenPickedUp(chicken);
        });
}

void ChickenMeatProductionSite::OnEggHatched(PolymorphChicken* chicken) {
    ::PickupableItem* item = chicken ? chicken->PickupableItem() : nullptr;
    if (!item) return;
    // The container gets the item before it becomes pickupable, so it cannot be taken while still
    // unlisted.
    if (::ItemContainer* container = itemContainer.Get()) container->AddItem(item);
    item->SetPickupableState(true);
}

void ChickenMeatProductionSite::OnChickenPickedUp(PolymorphChicken* chicken) {
    if (!chicken) return;
    // Undoes what TrySpawnEgg did: bit and count must change together, or the free places and the
    // limit drift apart.
    run->occupiedIDBitSet.ClearBit(chicken->ID());
    run->chickenCount -= 1;
    SoundPlayer::Instance().Shot(TYPE_SOUND::Chicken);
}

void ChickenMeatProductionSite::OnDestroy() {
    run->stateSubscription.Dispose();
    Site::OnDestroy();
}
