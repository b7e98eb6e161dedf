/*
 * Supplies the seaweed-specific parts of a plant plot: which record classes to load, the plot's
 * settings, and how a new frond rises from its spawn point to its idle point.
 */
#include "game/sites/SeaweedProductionSite.h"

#include "engine/core/GameObject.h"
#include "game/items/Item.h"

void SeaweedProductionSite::InitializeConfigAndData() {
    LoadRecords<SeaweedProductionSiteConfig, Faunel::Data::SeaweedProductionSiteStateData>(
        "seaweed bed");
}

PlantProductionSite::PlotConfig SeaweedProductionSite::PlotSettings() const {
    // The static cast is sound because LoadRecords keeps a config only after a dynamic cast to
    // this class succeeds; without one the pointer is null and the settings are empty.
    const auto* config = static_cast<const SeaweedProductionSiteConfig*>(ProductionConfig());
    if (!config) return {};
    return {config->GrassGrowDuration, config->MaxSlotCount, &config->GrassSlotUnlockCosts};
}

const GrassSlotConfigEntry* SeaweedProductionSite::SlotEntry(int slot) const {
    if (slot < 0 || slot >= SlotEntryCount()) return nullptr;
    return &grassSlotConfigs[static_cast<size_t>(slot)];
}

void SeaweedProductionSite::RaisePlant(int slot, Item& plant) {
    // Unlike SlotEntry, this does no range check, so the caller must pass a valid slot.
    const SeaweedSlotConfigEntry& entry = grassSlotConfigs[static_cast<size_t>(slot)];
    ::Transform* spawn = entry.SpawnPoint.Get();
    ::Transform* idle = entry.IdlePoint.Get();
    ::Transform* t = plant.ItemTransform();
    // Placed before MoveTo, so that the rise starts from the spawn point.
    if (spawn) t->SetPositionAndRotation(spawn->Position(), spawn->Rotation());
    if (idle) {
        // The frond settles onto the idle point and stays there until it is picked.
        ItemMoveOption rise;
        rise.Duration = RiseDuration;
        plant.MoveTo(idle, rise);
    }
    if (GameObject* ripples = entry.WaterRippleFX.Get()) ripples->SetActive(true);
}
