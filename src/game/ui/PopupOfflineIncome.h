#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/UIPanel.h"

// What the zoo earned while the game was closed, paid when the player claims it: as it is, or
// three times over through a reward offer. The amount counts down on the label as it is paid in
// about thirty steps; the popup closes when all of it is in.
class PopupOfflineIncome final : public UIPopupPanel {
public:
    static constexpr int ExtraMultiplier = 3;
    // The plain claim waits this long, so the better offer is seen first.
    static constexpr float NormalClaimDelay = 3.0f;
    static constexpr float NormalPayoutDelay = 0.2f;
    static constexpr float ExtraPayoutDelay = 0.5f;
    static constexpr float StepInterval = 0.05f;
    static constexpr float CloseDelay = 0.5f;

    UI_PANEL GetID() const override { return UI_PANEL::PopupOfflineIncome; }

    // The popup while it is open, or null.
    static PopupOfflineIncome* Instance();
    static PopupOfflineIncome* Show(int incomeAmount);

    // The most one step pays: about a thirtieth of `amount`, rounded up, worked out in single
    // precision.
    static int PayoutStep(int amount);

    void ClaimNormal();
    void ClaimExtra();
    // What a claimed pay-out still owes, paid now (the game is about to save and may end).
    void SettleInFlight() { PayRemainder(); }
    bool Claimed() const { return run->claimed; }
    int IncomeAmount() const { return run->incomeAmount; }
    Text* RewardAmountText() const { return rewardAmountText.Get(); }
    Button* ClaimExtraButton() const { return claimExtraButton.Get(); }
    Button* ClaimNormalButton() const { return claimNormalButton.Get(); }

    void OnAppear(float dismissTimer = 0.0f) override;
    void OnDisappear() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        UIPopupPanel::Describe(a);
        a("rewardAmountText", rewardAmountText);
        a("claimExtraButton", claimExtraButton);
        a("claimNormalButton", claimNormalButton);
    }

private:
    void MarkClaimed();
    void PayOut(int amount, float delay);
    void PayStep();
    // Whatever is left goes in at once: a pay-out cut short must not lose money.
    void PayRemainder();
    void StopTweens();
    void Unwire();

    Ref<Text> rewardAmountText;
    Ref<Button> claimExtraButton;
    Ref<Button> claimNormalButton;

    struct Runtime {
        int incomeAmount = 0;
        bool claimed = false;
        int remaining = 0;
        int step = 0;
        UIEvent<>::ListenerId extraListener = 0;
        UIEvent<>::ListenerId normalListener = 0;
    };
    PerInstance<Runtime> run;
    static inline Ref<PopupOfflineIncome> instance;
};
