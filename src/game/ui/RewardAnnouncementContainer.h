#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/assets/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "game/ui/FlyingObjectSwarmSpawner.h"

enum class RewardType : int32_t { Money = 0 };

// Announces a reward on the notification overlay: a "+amount" badge at the spawn point, then a
// swarm of the reward's objects flying from there to where the reward goes (coins to the money
// counter). The caller pays when the swarm is done.
class RewardAnnouncementContainer final : public Component {
public:
    static constexpr int SmallSwarmSize = 8;
    static constexpr int BigSwarmSize = 16;

    // What one kind of reward looks like, indexed by RewardType.
    struct RewardVisualItem {
        using AssetFields = void;

        TemplateRef RewardAnnouncementPanelPrefab;
        TemplateRef FlyingObjectPrefab;
        Ref<::Transform> FlyingObjectTargetPostionTransform;

        template <class A>
        void Describe(A& a) {
            a("RewardAnnouncementPanelPrefab", RewardAnnouncementPanelPrefab);
            a("FlyingObjectPrefab", FlyingObjectPrefab);
            a("FlyingObjectTargetPostionTransform", FlyingObjectTargetPostionTransform);
        }
    };

    RewardAnnouncementContainer() = default;
    RewardAnnouncementContainer(const RewardAnnouncementContainer&) = default;

    // `doneCallback` runs once the swarm has landed: flyingObjectSpawnDelay plus the swarm's own
    // time after the call. A reward kind without its visuals is told in one line and done at once.
    void SpawnAnnouncement(RewardType rewardType, int rewardAmount, bool isBigAmount,
                           std::function<void()> doneCallback);
    // Seconds from SpawnAnnouncement to its callback.
    float AnnouncementDuration() const;
    FlyingObjectSwarmSpawner* SwarmSpawner() const { return flyingObjectSwarmSpawner.Get(); }

    template <class A>
    void Describe(A& a) {
        a("rewardVisualItems", rewardVisualItems);
        a("flyingObjectSwarmSpawner", flyingObjectSwarmSpawner);
        a("spawnPositionTransform", spawnPositionTransform);
        a("announcementPanelRoot", announcementPanelRoot);
        a("announcementPanelShowTime", announcementPanelShowTime);
        a("flyingObjectSpawnDelay", flyingObjectSpawnDelay);
    }

private:
    std::vector<RewardVisualItem> rewardVisualItems;
    Ref<FlyingObjectSwarmSpawner> flyingObjectSwarmSpawner;
    Ref<::Transform> spawnPositionTransform;
    Ref<::Transform> announcementPanelRoot;
    float announcementPanelShowTime = 2.0f;
    float flyingObjectSpawnDelay = 1.0f;
};
