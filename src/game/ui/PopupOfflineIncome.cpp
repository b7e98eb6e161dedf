/*
 * Pays an amount into the gameplay data in small timed steps once the player claims it. Show
 * stores the amount and opens the popup; ClaimNormal or ClaimExtra marks it claimed and calls
 * PayOut, whose timer starts PayStep, and PayStep reschedules itself until nothing remains, then
 * closes the popup. The timers are targeted at the popup so that StopTweens can cancel them, and
 * PayRemainder settles what is left when the popup goes away early.
 */
#include "game/ui/PopupOfflineIncome.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Text.h"
#include "game/foundation/MoneyUtils.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/services/AdManager.h"
#include "game/services/SoundPlayer.h"
#include "game/ui/GUIManager.h"
#include "game/ui/UIEffectBubbling.h"
#include "game/world/GameplayInterfaces.h"

namespace {

// Null when there is no gameplay manager; callers test for that before adding money.
Faunel::Data::GameplayData* CurrentData() {
    IGameplayManager* registry = IGameplayManager::Instance();
    return registry ? registry->Data() : nullptr;
}

}  // namespace

PopupOfflineIncome* PopupOfflineIncome::Instance() { return instance.Get(); }

PopupOfflineIncome* PopupOfflineIncome::Show(int incomeAmount) {
    auto* popup = GUIManager::PanelOf<PopupOfflineIncome>(UI_PANEL::PopupOfflineIncome);
    if (!popup) return nullptr;
    instance = popup;
    // A popup still paying an earlier amount finishes that first.
    popup->PayRemainder();
    popup->run->incomeAmount = incomeAmount;
    popup->run->claimed = false;
    if (Text* label = popup->rewardAmountText.Get())
        MoneyUtils::FormatMoneyInto(*label, incomeAmount, 2);
    popup->OnAppear(0.0f);
    return popup;
}

// Rounding up keeps the step at 1 or more for any positive amount. For 1000 the product is about
// 33.3, so the step is 34.
int PopupOfflineIncome::PayoutStep(int amount) {
    return static_cast<int>(std::ceil(static_cast<float>(amount) * 0.033333335f));
}

void PopupOfflineIncome::OnAppear(float dismissTimer) {
    // Read before the base OnAppear. The click listeners are added only when the popup was not yet
    // up, while the bubbling effect and the delayed button below start over on every call.
    const bool wired = IsInited();
    UIPopupPanel::OnAppear(dismissTimer);
    if (!wired) {
        Ref<PopupOfflineIncome> self = this;
        if (Button* extra = claimExtraButton.Get())
            run->extraListener = extra->OnClick.AddListener([self] {
                if (PopupOfflineIncome* popup = self.Get()) popup->ClaimExtra();
            });
        if (Button* normal = claimNormalButton.Get())
            run->normalListener = normal->OnClick.AddListener([self] {
                if (PopupOfflineIncome* popup = self.Get()) popup->ClaimNormal();
            });
    }
    if (Button* extra = claimExtraButton.Get())
        if (auto* bubbling = extra->GetGameObject()->GetComponent<UIEffectBubbling>())
            bubbling->StartEffect();
    if (Button* normal = claimNormalButton.Get()) {
        normal->GetGameObject()->SetActive(false);
        // The timer holds a Ref, not a raw pointer, and tests it when it fires, since the button
        // may be gone three seconds later.
        Ref<Button> later = normal;
        Tweens::DelayedCall(NormalClaimDelay, [later] {
            if (Button* b = later.Get()) b->GetGameObject()->SetActive(true);
        }).SetTarget(this);
    }
}

// Both claim paths come here after testing the flag and before PayOut, so one showing is counted
// and paid once.
void PopupOfflineIncome::MarkClaimed() {
    run->claimed = true;
    RunTally::Add("offlineIncomeClaimed");
    RunTally::NoteProgress();
    if (Button* extra = claimExtraButton.Get())
        if (auto* bubbling = extra->GetGameObject()->GetComponent<UIEffectBubbling>())
            bubbling->StopEffect(false);
}

void PopupOfflineIncome::ClaimNormal() {
    if (run->claimed) return;
    MarkClaimed();
    PayOut(run->incomeAmount, NormalPayoutDelay);
}

// Nothing is marked until the reward callback runs, so an offer that brings no reward leaves the
// plain claim open.
void PopupOfflineIncome::ClaimExtra() {
    if (run->claimed) return;
    Ref<PopupOfflineIncome> self = this;
    AdManager::Instance().ShowAdsReward(
        [self](int) {
            PopupOfflineIncome* popup = self.Get();
            // Tested again because the popup may have gone, or the plain claim may have been
            // taken, while the offer was running.
            if (!popup || popup->run->claimed) return;
            popup->MarkClaimed();
            // Multiplied in 64 bits and then capped: 1,000,000,000 tripled is 3,000,000,000, which
            // an int cannot hold, so 2,147,483,647 is paid.
            const int64_t tripled = int64_t(popup->run->incomeAmount) * ExtraMultiplier;
            popup->PayOut(static_cast<int>(std::min<int64_t>(tripled, INT32_MAX)),
                          ExtraPayoutDelay);
        },
        "ClaimExtraOfflineIncome");
}

// A negative amount counts as zero, and PayStep then goes straight to closing. The step is at
// least 1, so a positive remainder shrinks on each call and the chain ends.
void PopupOfflineIncome::PayOut(int amount, float delay) {
    run->remaining = std::max(amount, 0);
    run->step = std::max(PayoutStep(run->remaining), 1);
    Ref<PopupOfflineIncome> self = this;
    Tweens::DelayedCall(delay, [self] {
        if (PopupOfflineIncome* popup = self.Get()) popup->PayStep();
    }).SetTarget(this);
}

// One link of the timer chain. For 1000 with a step of 34, 29 calls pay 986 and the 30th pays the
// last 14, held down by the min; the next call finds zero and schedules the close.
void PopupOfflineIncome::PayStep() {
    Ref<PopupOfflineIncome> self = this;
    if (run->remaining <= 0) {
        Tweens::DelayedCall(CloseDelay, [self] {
            // Closes only if this popup is still the current one when the delay ends.
            if (PopupOfflineIncome* popup = self.Get())
                if (instance.Get() == popup) popup->Close();
        }).SetTarget(this);
        return;
    }
    const int pay = std::min(run->remaining, run->step);
    if (Faunel::Data::GameplayData* data = CurrentData()) data->AddMoney(pay);
    run->remaining -= pay;
    if (Text* label = rewardAmountText.Get()) label->SetText("+" + std::to_string(run->remaining));
    Tweens::DelayedCall(StepInterval, [self] {
        if (PopupOfflineIncome* popup = self.Get()) popup->PayStep();
    }).SetTarget(this);
}

// The exchange zeroes the debt before paying, so a second call, such as OnDestroy after
// OnDisappear, adds nothing. An amount that was never claimed is not in remaining and is not paid
// here.
void PopupOfflineIncome::PayRemainder() {
    const int rest = std::exchange(run->remaining, 0);
    if (rest <= 0) return;
    if (Faunel::Data::GameplayData* data = CurrentData()) data->AddMoney(rest);
}

void PopupOfflineIncome::StopTweens() { Tweens::Kill(this); }

void PopupOfflineIncome::Unwire() {
    if (Button* extra = claimExtraButton.Get()) extra->OnClick.RemoveListener(run->extraListener);
    if (Button* normal = claimNormalButton.Get())
        normal->OnClick.RemoveListener(run->normalListener);
    run->extraListener = run->normalListener = 0;
}

void PopupOfflineIncome::OnDisappear() {
    UIPopupPanel::OnDisappear();
    // The timers go first, so no pending step or delayed close runs once the remainder has been
    // settled.
    StopTweens();
    PayRemainder();
    Unwire();
    SoundPlayer::Instance().Shot(TYPE_SOUND::BUTTON);
    if (instance.Get() == this) instance = nullptr;
}

void PopupOfflineIncome::OnDestroy() {
    UIPopupPanel::OnDestroy();
    StopTweens();
    PayRemainder();
    Unwire();
    if (instance.Get() == this) instance = nullptr;
}
