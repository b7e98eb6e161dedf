/*
 * Plays a reward announcement in two steps: a badge is created at once, and after
 * flyingObjectSpawnDelay a swarm flies to the reward's target. The done callback travels along,
 * first into the delayed call and then into the swarm, and is run directly where no swarm can
 * start. Container and spawner are looked up again after the delay, since either may be gone by
 * then.
 */
#include "game/ui/RewardAnnouncementContainer.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/RewardAnnouncementPanel.h"

namespace {

constexpr float AnnouncementDisplayDuration = 0.5f;
constexpr float AnnouncementOutDuration = 0.5f;

}  // namespace

// For example, a delay of 1 second and a swarm of 1.5 seconds give 2.5.
float RewardAnnouncementContainer::AnnouncementDuration() const {
    const FlyingObjectSwarmSpawner* spawner = flyingObjectSwarmSpawner.Get();
    return flyingObjectSpawnDelay + (spawner ? spawner->TotalDuration() : 0.0f);
}

void RewardAnnouncementContainer::SpawnAnnouncement(RewardType rewardType, int rewardAmount,
                                                    bool isBigAmount,
                                                    std::function<void()> doneCallback) {
    // A negative enum value becomes a huge size_t here, so the one upper bound check below rejects
    // it too.
    const auto index = static_cast<size_t>(rewardType);
    FlyingObjectSwarmSpawner* spawner = flyingObjectSwarmSpawner.Get();
    if (index >= rewardVisualItems.size() || !spawner) {
        Log::Warning("RewardAnnouncementContainer: no visuals for reward type " +
                     std::to_string(index) + "; the reward is given without them");
        if (doneCallback) doneCallback();
        return;
    }
    const RewardVisualItem& item = rewardVisualItems[index];
    // The badge is optional: without a template the swarm and the callback still follow.
    if (GameObject* prefab = item.RewardAnnouncementPanelPrefab.Get()) {
        ::Transform* parent = announcementPanelRoot ? announcementPanelRoot.Get() : GetTransform();
        GameObject* object = GameObject::Instantiate(prefab, parent, false);
        auto* panel = object ? object->GetComponent<RewardAnnouncementPanel>() : nullptr;
        if (panel) {
            if (auto* rect = object->GetComponent<RectTransform>())
                FlyingObjectSwarmSpawner::PlaceAt(
                    *rect, FlyingObjectSwarmSpawner::CanvasPoint(spawnPositionTransform.Get()));
            // The show time is the scale-in part. With the defaults the badge grows for 2 seconds,
            // holds for 0.5 and shrinks for 0.5.
            panel->Show(rewardAmount, announcementPanelShowTime, AnnouncementDisplayDuration,
                        AnnouncementOutDuration);
        } else if (object) {
            Log::Warning("RewardAnnouncementContainer: the announcement template has no panel");
            Object::Destroy(object);
        }
    }
    // The lambda outlives this call, so it takes a Ref and an index instead of a raw pointer and a
    // reference into the vector.
    Ref<RewardAnnouncementContainer> self = this;
    const int swarmSize = isBigAmount ? BigSwarmSize : SmallSwarmSize;
    // Once started, the announcement runs to its end even if the overlay goes meanwhile: the
    // callback pays the reward, and a reward once claimed must arrive.
    auto spawn = [self, index, swarmSize, done = std::move(doneCallback)]() mutable {
        RewardAnnouncementContainer* container = self.Get();
        FlyingObjectSwarmSpawner* swarm =
            container ? container->flyingObjectSwarmSpawner.Get() : nullptr;
        if (!swarm) {
            if (done) done();
            return;
        }
        const RewardVisualItem& visuals = container->rewardVisualItems[index];
        swarm->SpawnSwarm(visuals.FlyingObjectPrefab.Get(), swarmSize,
                          container->spawnPositionTransform.Get(),
                          visuals.FlyingObjectTargetPostionTransform.Get(), std::move(done));
    };
    Tweens::DelayedCall(flyingObjectSpawnDelay, std::move(spawn));
}
