#pragma once

#include <functional>
#include <vector>

#include "game/sites/PlantProductionSite.h"

// A grass plot. Its first slot is usually free and granted by the herbivore tutorial, which also
// asks for it with a camera swing.
class GrassProductionSite final : public PlantProductionSite {
public:
    static constexpr float GrantFocusPreWait = 1.0f;
    static constexpr float GrantFocusHoldTime = 1.5f;

    GrassProductionSite() = default;
    GrassProductionSite(const GrassProductionSite&) = default;

    void SpawnGrass(int slot) { StartGrowth(slot); }

    // Grants slot 0 when no slot is owned yet; the game is not saved here.
    void TryUnlockAutomaticallyFirstSlot();
    // The same grant after a camera focus on the plot; `doneAction` (which may be empty) runs
    // once the camera is released, or at once when a slot is already owned.
    void TryUnlockAutomaticallyFirstSlotWithAnimation(std::function<void()> doneAction);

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
    // Views of the plot (the tutorial, the panels) refresh from the record's pulse.
    void OnStateDataUpdated() override;

private:
    std::vector<GrassSlotConfigEntry> grassSlotConfigs;
};
