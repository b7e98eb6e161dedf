/*
 * Fills in what sets a grass plot apart from other plant plots: its numbers, its slot places, how
 * a plant comes up and the free first slot. PlantProductionSite runs the growth and calls
 * PlotSettings, SlotEntry and RaisePlant from it. The animated grant only registers a camera
 * focus; the slot is granted when that focus finishes, and the camera is let go GrantFocusHoldTime
 * later.
 */
#include "game/sites/GrassProductionSite.h"

#include "engine/tween/Tweens.h"
#include "game/items/Item.h"

void GrassProductionSite::InitializeConfigAndData() {
    LoadRecords<GrassProductionSiteConfig, Faunel::Data::GrassProductionSiteStateData>(
        "grass plot");
}

PlantProductionSite::PlotConfig GrassProductionSite::PlotSettings() const {
    const auto* config = static_cast<const GrassProductionSiteConfig*>(ProductionConfig());
    if (!config) return {};
    // The costs are a pointer into the config record, so the result must not be kept longer than
    // that record.
    return {config->GrassGrowDuration, config->MaxSlotCount, &config->GrassSlotUnlockCosts};
}

const GrassSlotConfigEntry* GrassProductionSite::SlotEntry(int slot) const {
    if (slot < 0 || slot >= SlotEntryCount()) return nullptr;
    return &grassSlotConfigs[static_cast<size_t>(slot)];
}

void GrassProductionSite::RaisePlant(int slot, Item& plant) {
    // StartGrowth has already turned away a slot without an entry, so the dereference holds only
    // when reached through it.
    const GrassSlotConfigEntry& entry = *SlotEntry(slot);
    ::Transform* spawn = entry.SpawnPoint.Get();
    ::Transform* idle = entry.IdlePoint.Get();
    ::Transform* t = plant.ItemTransform();
    if (spawn) t->SetPositionAndRotation(spawn->Position(), spawn->Rotation());
    if (!idle) return;
    // To where the idle point is now, staying among the plot's plants.
    ItemMoveOption rise;
    rise.Duration = RiseDuration;
    rise.DontReparent = true;
    plant.MoveToFixed(idle->Position(), idle->Rotation(), rise);
}

void GrassProductionSite::OnStateDataUpdated() {
    if (Faunel::Data::GrassProductionSiteStateData* state = PlotState()) state->NotifyStateChange();
}

void GrassProductionSite::TryUnlockAutomaticallyFirstSlot() { GrantFirstSlot(); }

void GrassProductionSite::TryUnlockAutomaticallyFirstSlotWithAnimation(
    std::function<void()> doneAction) {
    Faunel::Data::GrassProductionSiteStateData* state = PlotState();
    if (!state || state->SlotCount >= 1) {
        if (doneAction) doneAction();
        return;
    }
    IGameplayManager* manager = IGameplayManager::Instance();
    IFocusGuide* guide = manager ? manager->GuideManager() : nullptr;
    if (!guide) {
        // No camera to swing: the grant itself still happens.
        GrantFirstSlot();
        if (doneAction) doneAction();
        return;
    }
    // The focus can finish after the plot is gone, so the callback holds a Ref and checks it;
    // doneAction still runs in that case.
    Ref<GrassProductionSite> self = this;
    FocusEntry focus;
    focus.FocusTarget = Transform();
    focus.ShowArrowIndicator = false;
    focus.FocusOrthoSize = 0.0f;
    focus.PreFocusWait = GrantFocusPreWait;
    focus.FocusFinishedAction = [self, done = std::move(doneAction)] {
        // GrantFirstSlot checks SlotCount again, so a slot gained during the focus is not granted
        // twice.
        if (GrassProductionSite* site = self.Get()) site->GrantFirstSlot();
        Tweens::DelayedCall(
            GrantFocusHoldTime,
            [done] {
                IGameplayManager* current = IGameplayManager::Instance();
                if (IFocusGuide* g = current ? current->GuideManager() : nullptr)
                    g->StopCurrentFocus();
                if (done) done();
            },
            true);
    };
    guide->RegisterFocusTarget(std::move(focus));
}
