#pragma once

#include <glm/glm.hpp>

#include "engine/assets/AssetRefs.h"
#include "engine/routine/RoutineHandle.h"
#include "engine/rx/Subject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/regions/InteractRegion.h"

struct ItemConfig;

// The pay-to-unlock floor region every money purchase goes through. After `enterHoldTime` on the
// region, money streams from the player into it bill by bill while the price counts down; each
// new remaining price is published, and the stream completes once the price is paid. Leaving or
// running dry stops the payment, and what was paid stays paid: the owner keeps the remaining
// price from the stream and initializes the region with it next time.
class UnlockInteractRegion final : public InteractRegion {
public:
    static constexpr float ContentExpandedScale = 1.4f;
    static constexpr float ExpandDuration = 0.2f;
    static constexpr float DrainDuration = 0.2f;
    static constexpr float BubbleScale = 1.3f;
    static constexpr float BubbleDuration = 0.5f;
    static constexpr float StepPause = 0.05f;
    static constexpr float StepGrowth = 1.01f;
    static constexpr float BillFlightDuration = 0.4f;
    static constexpr float BillHopHeight = 1.25f;

    UnlockInteractRegion() = default;
    UnlockInteractRegion(const UnlockInteractRegion&) = default;

    // Owners call this before subscribing: the stream does not replay, and a price of 0 or less
    // completes it at once (a later subscriber then sees the completion straight away).
    void Initialize(int priceInMoney);
    // Each new remaining price; completion means paid.
    Rx::Observable<int> PriceObservable() const { return priceSubject->AsObservable(); }
    int PriceInMoney() const { return priceInMoney; }
    // A completed stream cannot publish again: an owner reusing the region for a further
    // purchase calls this before the next Initialize.
    void ResetState();
    void ToggleVisibility(bool visible);
    void Destroy();
    void SetHoldPercent(float percent);
    float CurrentHoldPercent() const { return currentHoldPercent; }
    bool IsPaying() const { return runningUnlockCoroutine->IsRunning(); }

    void OnEnter() override;
    void OnExit() override;

    // The payment's first step amount (before truncation) and the number of 1 % growth steps
    // that would pay `price` against the zone's `baselinePrice`, in the single-precision
    // arithmetic the payment uses.
    static float FirstStepAmount(int price, int baselinePrice);
    static int PlannedStepCount(int price, int baselinePrice);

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
        a("priceLabel", priceLabel);
        a("targetRect", targetRect);
        a("unlockFXPrefab", unlockFXPrefab);
        a("playTargetRectBubbleAnimation", playTargetRectBubbleAnimation);
        a("playContentExpandAnimation", playContentExpandAnimation);
        a("enterHoldTime", enterHoldTime);
    }

private:
    void SetPriceValue(int value);
    Routine UnlockRoutine();
    void Complete();
    void ThrowBill();
    void ScaleContent(float scale);

    Ref<::Transform> canvasTransform;
    Ref<::Transform> contentContainerTransform;
    Ref<Image> percentFillImage;
    Ref<Text> priceLabel;
    Ref<::Transform> targetRect;
    TemplateRef unlockFXPrefab;
    bool playTargetRectBubbleAnimation = true;
    bool playContentExpandAnimation = true;
    float enterHoldTime = 1.0f;

    PerInstance<Rx::Subject<int>> priceSubject;
    int priceInMoney = 0;
    const ItemConfig* moneyItemConfig = nullptr;
    float currentHoldPercent = 0.0f;
    PerInstance<RoutineHandle> runningUnlockCoroutine;
    glm::vec3 targetRectScale{1.0f};
    bool warnedNoBillTemplate = false;
};
