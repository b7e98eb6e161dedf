#pragma once

#include <glm/glm.hpp>

#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/ui/Image.h"
#include "game/regions/InteractRegion.h"

// The hold ring shared by the action and trigger regions: standing on the region fills the ring
// in `fillTime` seconds from wherever it is, and a full ring fires HoldCompletedObservable once.
// Leaving drains it in 0.2 s. Every tween here is targeted at the region, so killing the
// region's tweens stops exactly these.
class HoldInteractRegion : public InteractRegion {
public:
    static constexpr float ContentExpandedScale = 1.4f;
    static constexpr float ExpandDuration = 0.2f;
    static constexpr float DrainDuration = 0.2f;
    static constexpr float BubbleScale = 1.3f;
    static constexpr float BubbleDuration = 0.5f;

    void OnEnter() override;
    void OnExit() override;

    // Every change of the ring fill, 0..1.
    Rx::Observable<float> HoldPercentObservable() const {
        return holdPercentSubject->AsObservable();
    }
    Rx::Observable<Rx::Unit> HoldCompletedObservable() const {
        return holdCompletedSubject->AsObservable();
    }
    // True on enter; false on exit, Show and Hide.
    Rx::Observable<bool> InteractingObservable() const {
        return interactingSubject->AsObservable();
    }
    bool IsInteracting() const { return isInteracting; }
    float CurrentHoldPercent() const { return currentHoldPercent; }
    float FillTime() const { return fillTime; }

    void Show();
    void Hide();
    void Destroy();
    void SetHoldPercent(float percent);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        InteractRegion::Describe(a);
        a("canvasTransform", canvasTransform);
        a("contentContainerTransform", contentContainerTransform);
        a("percentFillImage", percentFillImage);
        a("targetRect", targetRect);
        a("fillTime", fillTime);
        a("playBubbleAnimation", playBubbleAnimation);
    }

protected:
    HoldInteractRegion() = default;
    HoldInteractRegion(const HoldInteractRegion&) = default;

    void SetInteracting(bool value);
    void ScaleContent(float scale);

    Ref<::Transform> canvasTransform;
    Ref<::Transform> contentContainerTransform;
    Ref<Image> percentFillImage;
    Ref<::Transform> targetRect;
    float fillTime = 1.5f;
    bool playBubbleAnimation = true;

private:
    PerInstance<Rx::Subject<float>> holdPercentSubject;
    PerInstance<Rx::Subject<Rx::Unit>> holdCompletedSubject;
    PerInstance<Rx::Subject<bool>> interactingSubject;
    bool isInteracting = false;
    float currentHoldPercent = 0.0f;
    glm::vec3 targetRectScale{1.0f};
};
