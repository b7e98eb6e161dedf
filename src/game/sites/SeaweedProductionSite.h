#pragma once

#include <vector>

#include "game/sites/PlantProductionSite.h"

// A seaweed slot also stirs the water where its fronds come up.
struct SeaweedSlotConfigEntry : GrassSlotConfigEntry {
    Ref<GameObject> WaterRippleFX;

    template <class A>
    void Describe(A& a) {
        GrassSlotConfigEntry::Describe(a);
        a("WaterRippleFX", WaterRippleFX);
    }
};

// A seaweed bed: slots under water, each growing one frond at a time.
class SeaweedProductionSite final : public PlantProductionSite {
public:
    SeaweedProductionSite() = default;
    SeaweedProductionSite(const SeaweedProductionSite&) = default;

    void SpawnSeaweed(int slot) { StartGrowth(slot); }

    int SlotEntryCount() const override { return static_cast<int>(grassSlotConfigs.size()); }
    const GrassSlotConfigEntry* SlotEntry(int slot) const override;

    template <class A>
    void Describe(A& a) {
        DescribePlot(a, grassSlotConfigs);
    }

protected:
    void InitializeConfigAndData() override;
    PlotConfig PlotSettings() const override;
    void RaisePlant(int slot, Item& plant) override;

private:
    std::vector<SeaweedSlotConfigEntry> grassSlotConfigs;
};
