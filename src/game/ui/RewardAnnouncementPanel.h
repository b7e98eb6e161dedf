#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

// The "+amount" badge over a turning burst that pops up when a reward is paid: it scales in,
// stays a moment, scales out and goes.
class RewardAnnouncementPanel final : public Component {
public:
    // Degrees per second the background turns.
    static constexpr float BackgroundTurnSpeed = 60.0f;

    RewardAnnouncementPanel() = default;
    RewardAnnouncementPanel(const RewardAnnouncementPanel&) = default;

    void Show(int rewardAmount, float animInDuration, float displayDuration, float animOutDuration);
    // Turns `node` about z for ever at this speed, from no turn; the tween targets the node.
    static Tween Spin(Transform* node, float degreesPerSecond);
    Text* RewardAmountLabel() const { return rewardAmountLabel.Get(); }

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("backgroundRectTransform", backgroundRectTransform);
        a("rewardAmountLabel", rewardAmountLabel);
    }

private:
    Ref<RectTransform> backgroundRectTransform;
    Ref<Text> rewardAmountLabel;
};
