/*
 * Turns enter and exit calls into a ring fill that tweens between 0 and 1. Both directions start
 * from the same stored hold percent, so a reversal continues from where the ring is, and each
 * tween step goes through SetHoldPercent, which stores, draws and publishes the value. Showing,
 * hiding, entering and leaving also publish the interacting state.
 */
#include "game/regions/HoldInteractRegion.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "game/world/GameplayInterfaces.h"

void HoldInteractRegion::Awake() {
    if (::Transform* canvas = canvasTransform.Get()) {
        if (IGameplayManager* manager = IGameplayManager::Instance())
            canvas->SetRotation(manager->CameraRotation());
    }
    // The resting scale has to be read before the bubble tween changes it; OnEnable and OnDisable
    // both return to it.
    if (::Transform* mark = targetRect.Get()) targetRectScale = mark->LocalScale();
    currentHoldPercent = 0.0f;
    if (Image* ring = percentFillImage.Get()) ring->SetFillAmount(0.0f);
}

void HoldInteractRegion::OnEnable() {
    if (::Transform* mark = targetRect.Get(); mark && playBubbleAnimation) {
        // The bubble is killed through the marker, not the region, so OnEnter and OnExit leave it
        // running.
        Tweens::Kill(mark);
        mark->SetLocalScale(targetRectScale * BubbleScale);
        Tweens::Scale(mark, targetRectScale, BubbleDuration)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
    // Written directly instead of through SetHoldPercent, so this reset is not published.
    currentHoldPercent = 0.0f;
    if (Image* ring = percentFillImage.Get()) ring->SetFillAmount(0.0f);
}

void HoldInteractRegion::OnDisable() {
    if (::Transform* mark = targetRect.Get()) {
        Tweens::Kill(mark);
        mark->SetLocalScale(targetRectScale);
    }
    Tweens::Kill(this);
}

void HoldInteractRegion::OnDestroy() {
    Tweens::Kill(this);
    // Reassigning closes the old streams silently, ending every subscription to them.
    *holdPercentSubject = Rx::Subject<float>();
    *holdCompletedSubject = Rx::Subject<Rx::Unit>();
    *interactingSubject = Rx::Subject<bool>();
}

void HoldInteractRegion::OnEnter() {
    Tweens::Kill(this);
    // The duration does not shrink with the distance: from 0.5, the default fillTime of 1.5 still
    // takes 1.5 s to reach 1.
    Tweens::To([this] { return currentHoldPercent; }, [this](float v) { SetHoldPercent(v); }, 1.0f,
               fillTime)
        .SetEase(Ease::Linear)
        .SetTarget(this)
        .OnComplete([this] { holdCompletedSubject->OnNext(Rx::Unit{}); });
    ScaleContent(ContentExpandedScale);
    SetInteracting(true);
}

void HoldInteractRegion::OnExit() {
    // Stops an unfinished fill before its completion callback, so leaving early does not report a
    // completed hold.
    Tweens::Kill(this);
    Tweens::To([this] { return currentHoldPercent; }, [this](float v) { SetHoldPercent(v); }, 0.0f,
               DrainDuration)
        .SetEase(Ease::Linear)
        .SetTarget(this);
    ScaleContent(1.0f);
    SetInteracting(false);
}

void HoldInteractRegion::Show() {
    GetGameObject()->SetActive(true);
    if (::Transform* content = contentContainerTransform.Get())
        content->SetLocalScale(glm::vec3(1.0f));
    SetInteracting(false);
}

void HoldInteractRegion::Hide() {
    GetGameObject()->SetActive(false);
    // Unlike the reset in OnEnable, this one reaches the subscribers of the hold percent.
    SetHoldPercent(0.0f);
    if (::Transform* content = contentContainerTransform.Get())
        content->SetLocalScale(glm::vec3(1.0f));
    SetInteracting(false);
}

void HoldInteractRegion::Destroy() { Object::Destroy(GetGameObject()); }

void HoldInteractRegion::SetHoldPercent(float percent) {
    currentHoldPercent = percent;
    if (Image* ring = percentFillImage.Get()) ring->SetFillAmount(percent);
    holdPercentSubject->OnNext(percent);
}

void HoldInteractRegion::SetInteracting(bool value) {
    isInteracting = value;
    interactingSubject->OnNext(value);
}

void HoldInteractRegion::ScaleContent(float scale) {
    if (::Transform* content = contentContainerTransform.Get())
        Tweens::Scale(content, scale, ExpandDuration).SetTarget(this);
}
