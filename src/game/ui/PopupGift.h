#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/UIPanel.h"

// The free gift. While the gift timer runs it shows the countdown; when it is done the gift
// shakes, its cap lifts, a glow turns behind it and it can be claimed, at double through a reward
// offer. A claimed gift is announced with a swarm of coins; the money is paid, the timer
// restarts and the popup closes when the coins have landed.
class PopupGift final : public UIPopupPanel {
public:
    static constexpr float WobbleAngle = 10.0f;
    static constexpr float WobbleStepDuration = 0.08f;
    static constexpr int WobbleCount = 10;
    static constexpr float CapLiftDuration = 1.5f;
    // After the cap has lifted, the plain claim is offered this much later than the double one.
    static constexpr float NormalClaimDelay = 1.0f;
    // Half a turn every 1.5 s.
    static constexpr float GlowTurnSpeed = 120.0f;
    static constexpr int ExtraMultiplier = 2;

    UI_PANEL GetID() const override { return UI_PANEL::PopupGift; }

    // The popup while it is open, or null.
    static PopupGift* Instance();
    // Unless forced, nothing opens while the player chases a thief or the guide is showing
    // something; null then.
    static PopupGift* Show(bool forceShow);

    void ClaimNormal();
    void ClaimExtra();
    // A claimed gift whose coins are still in the air is paid now (the game is about to save
    // and may end); the coins landing later pay nothing more.
    static void SettleInFlight();
    bool HasReward() const { return run->hasReward; }
    bool IsClaimFaceShown() const;
    Text* CountdownLabel() const { return countdownLabel.Get(); }
    Button* ClaimExtraButton() const { return claimExtraButton.Get(); }
    Button* ClaimNormalButton() const { return claimNormalButton.Get(); }
    // Seconds from the claim face appearing until both claim buttons show.
    static float ClaimFaceDuration();

    void OnAppear(float dismissTimer = 0.0f) override;
    void OnDisappear() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        UIPopupPanel::Describe(a);
        a("waitLayer", waitLayer);
        a("claimLayer", claimLayer);
        a("countdownLabel", countdownLabel);
        a("giftIconBackgroundGlowRectTransform", giftIconBackgroundGlowRectTransform);
        a("giftIconRectTransform", giftIconRectTransform);
        a("giftCapRectTransform", giftCapRectTransform);
        a("giftCapAnimFromPositionTransform", giftCapAnimFromPositionTransform);
        a("giftCapAnimToPositionTransform", giftCapAnimToPositionTransform);
        a("giftAmountLabelCountdownLayer", giftAmountLabelCountdownLayer);
        a("giftAmountLabelClaimLayer", giftAmountLabelClaimLayer);
        a("claimExtraButton", claimExtraButton);
        a("claimNormalButton", claimNormalButton);
    }

private:
    void EnterClaimState();
    void Claim(bool extra);
    void StopTweens();
    void Unwire();
    void SetNormalClaimShown(bool shown);

    Ref<GameObject> waitLayer;
    Ref<GameObject> claimLayer;
    Ref<Text> countdownLabel;
    Ref<RectTransform> giftIconBackgroundGlowRectTransform;
    Ref<RectTransform> giftIconRectTransform;
    Ref<RectTransform> giftCapRectTransform;
    Ref<RectTransform> giftCapAnimFromPositionTransform;
    Ref<RectTransform> giftCapAnimToPositionTransform;
    Ref<Text> giftAmountLabelCountdownLayer;
    Ref<Text> giftAmountLabelClaimLayer;
    Ref<Button> claimExtraButton;
    Ref<Button> claimNormalButton;

    struct Runtime {
        bool hasReward = false;
        Rx::Disposable timerSubscription;
        UIEvent<>::ListenerId extraListener = 0;
        UIEvent<>::ListenerId normalListener = 0;
    };
    PerInstance<Runtime> run;
    static inline Ref<PopupGift> instance;
    // The payment of the gift claimed last, until its coins land or it is settled.
    static inline std::function<void()> paymentInFlight;
};
