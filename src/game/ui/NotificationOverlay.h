#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/ui/RewardAnnouncementContainer.h"
#include "game/ui/UIPanel.h"

// The layer over every screen and popup where rewards are announced and their coins fly. It
// takes no taps; it is made with the play screen and stays up while the zone runs.
class NotificationOverlay final : public UIPanel {
public:
    NotificationOverlay() = default;
    NotificationOverlay(const NotificationOverlay&) = default;
    ~NotificationOverlay() override;

    UI_PANEL GetID() const override { return UI_PANEL::NotificationOverlay; }

    // The overlay while it exists, or null.
    static NotificationOverlay* Instance();
    // Made (or found) through the panel manager; it needs no appearing.
    static NotificationOverlay* Show();

    // Announces the reward and calls `doneCallback` when its coins have landed; without a
    // container the callback runs at once.
    void SpawnRewardAnnouncement(RewardType rewardType, int rewardAmount, bool isBigAmount,
                                 std::function<void()> doneCallback);
    RewardAnnouncementContainer* AnnouncementContainer() const {
        return rewardAnnouncementContainer.Get();
    }
    ::Transform* MoneyLabelPoint() const { return moneyLabelPoint.Get(); }

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        UIPanel::Describe(a);
        a("rewardAnnouncementContainer", rewardAnnouncementContainer);
        a("moneyLabelPoint", moneyLabelPoint);
        a("defaultPoint", defaultPoint);
    }

private:
    Ref<RewardAnnouncementContainer> rewardAnnouncementContainer;
    Ref<::Transform> moneyLabelPoint;
    Ref<::Transform> defaultPoint;
    static inline Ref<NotificationOverlay> instance;
};
