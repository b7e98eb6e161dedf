/*
 * Animates a reward badge with an endless turn of its background and a scale sequence on the
 * panel, which destroys its own game object at the end. Each tween is bound to the transform it
 * moves. That is how a new Show replaces a running animation and how OnDestroy stops both.
 */
#include "game/ui/RewardAnnouncementPanel.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

Tween RewardAnnouncementPanel::Spin(Transform* node, float degreesPerSecond) {
    // A zero speed would divide by zero in the duration below. At 60 degrees per second a turn
    // takes 360 / 60 = 6 seconds; at -60 it takes as long but runs to -360.
    if (!node || degreesPerSecond == 0.0f) return {};
    Tweens::Kill(node);
    Ref<Transform> turning = node;
    // A whole turn looks the same at its end as at its start, so restarting it never jumps.
    return Tweens::To([] { return 0.0f; },
                      [turning](float z) {
                          if (Transform* t = turning.Get()) t->SetLocalEulerAngles({0.0f, 0.0f, z});
                      },
                      degreesPerSecond > 0.0f ? 360.0f : -360.0f,
                      360.0f / std::abs(degreesPerSecond))
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .SetTarget(node);
}

void RewardAnnouncementPanel::Show(int rewardAmount, float animInDuration, float displayDuration,
                                   float animOutDuration) {
    if (Text* label = rewardAmountLabel.Get()) label->SetText("+" + std::to_string(rewardAmount));
    if (RectTransform* background = backgroundRectTransform.Get())
        Spin(background->GetTransform(), BackgroundTurnSpeed);
    Transform* self = GetTransform();
    self->SetLocalScale(glm::vec3(0.0f));
    // Held as a Ref because the object may be destroyed in another way before the sequence
    // completes.
    Ref<GameObject> object = GetGameObject();
    Tweens::Kill(self);
    Tweens::NewSequence()
        .Append(Tweens::Scale(self, 1.0f, animInDuration).SetEase(Ease::OutSine))
        .AppendInterval(displayDuration)
        .Append(Tweens::Scale(self, 0.0f, animOutDuration).SetEase(Ease::InSine))
        .SetTarget(self)
        .OnComplete([object] {
            if (GameObject* o = object.Get()) Object::Destroy(o);
        });
}

void RewardAnnouncementPanel::OnDestroy() {
    if (RectTransform* background = backgroundRectTransform.Get())
        Tweens::Kill(background->GetTransform());
    Tweens::Kill(GetTransform());
}
