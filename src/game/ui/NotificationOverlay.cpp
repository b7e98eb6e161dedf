/*
 * Keeps a static pointer to the current overlay and passes reward announcements on to its
 * container. Show sets the pointer; OnDestroy and the destructor clear it.
 */
#include "game/ui/NotificationOverlay.h"

#include "engine/core/Log.h"
#include "game/ui/GUIManager.h"

NotificationOverlay::~NotificationOverlay() {
    // Only the current overlay clears the pointer, so an older one destroyed after a new Show
    // leaves its successor in place.
    if (instance.Get() == this) instance = nullptr;
}

NotificationOverlay* NotificationOverlay::Instance() { return instance.Get(); }

NotificationOverlay* NotificationOverlay::Show() {
    auto* overlay = GUIManager::PanelOf<NotificationOverlay>(UI_PANEL::NotificationOverlay);
    if (!overlay) return nullptr;
    instance = overlay;
    return overlay;
}

void NotificationOverlay::SpawnRewardAnnouncement(RewardType rewardType, int rewardAmount,
                                                  bool isBigAmount,
                                                  std::function<void()> doneCallback) {
    RewardAnnouncementContainer* container = rewardAnnouncementContainer.Get();
    if (!container) {
        Log::Warning("NotificationOverlay: no announcement container; the reward comes at once");
        // Callers hang the payment on this callback, so it must run even when nothing can be
        // announced.
        if (doneCallback) doneCallback();
        return;
    }
    container->SpawnAnnouncement(rewardType, rewardAmount, isBigAmount, std::move(doneCallback));
}

void NotificationOverlay::OnDestroy() {
    UIPanel::OnDestroy();
    if (instance.Get() == this) instance = nullptr;
}
