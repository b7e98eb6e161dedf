/*
 * Runs the free gift from countdown to payout. Show opens the popup or returns the one already
 * open; OnAppear resets it and subscribes to the gift timer, whose completion leads to
 * EnterClaimState and its animation. Both claim buttons end in Claim, which fixes the amount,
 * stores a one-time payment in the static paymentInFlight and starts the coins. SettleInFlight
 * runs that payment, on landing or when called earlier, so the money does not depend on the popup
 * still being open.
 */
#include "game/ui/PopupGift.h"

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/MoneyUtils.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/GiftIcon.h"
#include "game/ui/NotificationOverlay.h"
#include "game/ui/RewardAnnouncementPanel.h"
#include "game/ui/UIEffectBubbling.h"
#include "game/world/GameplayInterfaces.h"

namespace {

Faunel::Data::GameplayData* CurrentData() {
    IGameplayManager* registry = IGameplayManager::Instance();
    return registry ? registry->Data() : nullptr;
}

void SetZTurn(RectTransform* rect, float degrees) {
    if (rect) rect->GetTransform()->SetLocalEulerAngles({0.0f, 0.0f, degrees});
}

}  // namespace

PopupGift* PopupGift::Instance() { return instance.Get(); }

PopupGift* PopupGift::Show(bool forceShow) {
    if (!forceShow) {
        IGameplayManager* registry = IGameplayManager::Instance();
        // Without a registry there is nothing to ask, and the popup is not held back here.
        if (registry && !registry->ShouldShowPopupGift()) return nullptr;
    }
    // Open already (from its icon while counting down): it turns to its claim face by itself.
    if (PopupGift* open = instance.Get(); open && open->GetGameObject()->ActiveInHierarchy())
        return open;
    auto* popup = GUIManager::PanelOf<PopupGift>(UI_PANEL::PopupGift);
    if (!popup) return nullptr;
    // Set before OnAppear, which may call Close when there is no game data; set afterwards, the
    // pointer could name a popup that has already closed.
    instance = popup;
    popup->OnAppear(0.0f);
    return popup;
}

float PopupGift::ClaimFaceDuration() {
    // Ten swings and the settling step take 0.08 × 11 = 0.88 s, the cap 1.5 s and the delay 1 s,
    // together 3.38 s. This must follow changes to the sequence in EnterClaimState, and it counts
    // on the icon, the cap and both cap points being present.
    return WobbleStepDuration * float(WobbleCount + 1) + CapLiftDuration + NormalClaimDelay;
}

bool PopupGift::IsClaimFaceShown() const {
    const GameObject* layer = claimLayer.Get();
    return layer && layer->ActiveSelf();
}

void PopupGift::OnAppear(float dismissTimer) {
    // Read before the base call, so it tells how the popup stood before this appearance; the
    // listeners are added only when it was not yet inited.
    const bool wired = IsInited();
    UIPopupPanel::OnAppear(dismissTimer);
    if (!wired) {
        Ref<PopupGift> self = this;
        if (Button* extra = claimExtraButton.Get())
            run->extraListener = extra->OnClick.AddListener([self] {
                if (PopupGift* popup = self.Get()) popup->ClaimExtra();
            });
        if (Button* normal = claimNormalButton.Get())
            run->normalListener = normal->OnClick.AddListener([self] {
                if (PopupGift* popup = self.Get()) popup->ClaimNormal();
            });
    }

    // Running tweens go first, or they would overwrite the angles and cap position set below. The
    // whole reset has to come before Subscribe, which may switch to the claim face at once; a
    // later reset would undo that.
    StopTweens();
    run->hasReward = false;
    if (GameObject* layer = waitLayer.Get()) layer->SetActive(true);
    if (GameObject* layer = claimLayer.Get()) layer->SetActive(false);
    SetNormalClaimShown(false);
    SetZTurn(giftIconRectTransform.Get(), 0.0f);
    SetZTurn(giftIconBackgroundGlowRectTransform.Get(), 0.0f);
    if (RectTransform* cap = giftCapRectTransform.Get())
        if (const RectTransform* from = giftCapAnimFromPositionTransform.Get())
            cap->AnchoredPosition = from->AnchoredPosition;
    if (Button* extra = claimExtraButton.Get())
        if (auto* bubbling = extra->GetGameObject()->GetComponent<UIEffectBubbling>())
            bubbling->StartEffect();

    Faunel::Data::GameplayData* data = CurrentData();
    if (!data) {
        Log::Warning("PopupGift: no gameplay state to take the gift timer from");
        Close();
        return;
    }
    const std::string amount = MoneyUtils::FormatMoney(data->GetBaseGiftRewardAmount(), 2);
    if (Text* label = giftAmountLabelCountdownLayer.Get()) label->SetText(amount);
    if (Text* label = giftAmountLabelClaimLayer.Get()) label->SetText(amount);

    // Drops the subscription of an earlier appearance, so an old timer can't turn this one to its
    // claim face.
    run->timerSubscription.Dispose();
    Ref<PopupGift> self = this;
    // A gift already due completes at once, inside Subscribe: the claim face shows from the start.
    run->timerSubscription = data->GiftCountdownTimerObservable().Subscribe(
        [self](int seconds) {
            PopupGift* popup = self.Get();
            if (Text* label = popup ? popup->countdownLabel.Get() : nullptr)
                label->SetText(GiftIcon::CountdownText(seconds));
        },
        [self] {
            if (PopupGift* popup = self.Get()) popup->EnterClaimState();
        });
}

void PopupGift::SetNormalClaimShown(bool shown) {
    if (Button* normal = claimNormalButton.Get()) normal->GetGameObject()->SetActive(shown);
}

void PopupGift::EnterClaimState() {
    // This flag opens both claim paths; until it is set, ClaimNormal and ClaimExtra return without
    // effect.
    run->hasReward = true;
    StopTweens();
    if (GameObject* layer = waitLayer.Get()) layer->SetActive(false);
    if (GameObject* layer = claimLayer.Get()) layer->SetActive(true);

    Ref<PopupGift> self = this;
    Sequence sequence = Tweens::NewSequence();
    // Ten yoyo legs run −10 to 10, 10 to −10 and so on, so the tenth ends at −10, exactly where
    // the settling step picks up without a jump.
    if (RectTransform* icon = giftIconRectTransform.Get()) {
        Ref<RectTransform> wobbling = icon;
        auto turn = [wobbling](float z) { SetZTurn(wobbling.Get(), z); };
        // An even number of swings ends where it began, at −WobbleAngle, before settling at 0.
        sequence
            .Append(Tweens::To([] { return -WobbleAngle; }, turn, WobbleAngle, WobbleStepDuration)
                        .SetEase(Ease::Linear)
                        .SetLoops(WobbleCount, LoopType::Yoyo))
            .Append(Tweens::To([] { return -WobbleAngle; }, turn, 0.0f, WobbleStepDuration)
                        .SetEase(Ease::Linear));
    }
    RectTransform* cap = giftCapRectTransform.Get();
    const RectTransform* from = giftCapAnimFromPositionTransform.Get();
    const RectTransform* to = giftCapAnimToPositionTransform.Get();
    // If one of the three is missing the lift is left out, and the plain claim button comes 1.5 s
    // sooner.
    if (cap && from && to) {
        cap->AnchoredPosition = from->AnchoredPosition;
        Ref<RectTransform> lifting = cap;
        sequence.Append(Tweens::To(
            [lifting] {
                return lifting ? glm::vec3(lifting->AnchoredPosition, 0.0f) : glm::vec3(0.0f);
            },
            [lifting](glm::vec3 p) {
                if (RectTransform* c = lifting.Get()) c->AnchoredPosition = glm::vec2(p);
            },
            glm::vec3(to->AnchoredPosition, 0.0f), CapLiftDuration));
    }
    // The sequence and the delayed call both have the popup as target, so the Kill(this) in
    // StopTweens also stops a button still waiting to show.
    sequence.SetTarget(this).OnComplete([self] {
        PopupGift* popup = self.Get();
        if (!popup) return;
        popup->SetNormalClaimShown(false);
        Tweens::DelayedCall(NormalClaimDelay, [self] {
            if (PopupGift* p = self.Get()) p->SetNormalClaimShown(true);
        }).SetTarget(popup);
    });
    if (RectTransform* glow = giftIconBackgroundGlowRectTransform.Get())
        RewardAnnouncementPanel::Spin(glow->GetTransform(), GlowTurnSpeed);
}

void PopupGift::ClaimNormal() {
    if (!run->hasReward) return;
    Claim(false);
}

void PopupGift::ClaimExtra() {
    if (!run->hasReward) return;
    Ref<PopupGift> self = this;
    AdManager::Instance().ShowAdsReward(
        [self](int) {
            AnalyticManager::LogEvent("claim_gift");
            // Claim checks the reward flag again, because the plain claim may have gone through
            // while the offer was on screen.
            if (PopupGift* popup = self.Get()) popup->Claim(true);
        },
        "ClaimGiftExtra");
}

void PopupGift::Claim(bool extra) {
    if (!run->hasReward) return;
    Faunel::Data::GameplayData* data = CurrentData();
    if (!data) {
        Log::Warning("PopupGift: no gameplay state to pay the gift into");
        // The reward flag is still set here, so the gift can be claimed again later.
        return;
    }
    // Cleared before the coins start, so a second press while they fly stops at the check above.
    run->hasReward = false;
    // Taken before the claim count grows, which raises the next gift.
    int amount = data->GetBaseGiftRewardAmount();
    data->ClaimGift();
    RunTally::Add("giftsClaimed");
    RunTally::NoteProgress();
    if (Button* extraButton = claimExtraButton.Get())
        if (auto* bubbling = extraButton->GetGameObject()->GetComponent<UIEffectBubbling>())
            bubbling->StopEffect(false);
    // Only the local amount is doubled: a base of 50 is announced and paid as 100.
    if (extra) amount *= ExtraMultiplier;

    // Paid once: when the coins land, or earlier when the game settles before a save.
    auto owed = std::make_shared<bool>(true);
    // The flag is shared with the landing callback below. Whichever comes first, landing or an
    // early settlement, flips it to false, and a later run pays nothing. The amount is captured by
    // value, so later changes to the gift don't alter it.
    paymentInFlight = [owed, amount] {
        if (!std::exchange(*owed, false)) return;
        // The zone may have changed while the coins flew: pay into the state of the one now.
        if (Faunel::Data::GameplayData* now = CurrentData()) {
            now->AddMoney(amount);
            now->ResetGift();
        }
    };
    Ref<PopupGift> self = this;
    auto landed = [self, owed, amount] {
        // After an early settlement the flag is already false, so landing only closes the popup.
        if (*owed) SettleInFlight();
        PopupGift* popup = self.Get();
        // A popup that has disappeared in the meantime is no longer the current one and is not
        // closed a second time.
        if (popup && instance.Get() == popup) popup->Close();
    };
    if (NotificationOverlay* overlay = NotificationOverlay::Instance())
        overlay->SpawnRewardAnnouncement(RewardType::Money, amount, extra, std::move(landed));
    else
        landed();
}

void PopupGift::SettleInFlight() {
    // The slot is emptied before the payment runs, so a call made from within it, or a repeated
    // one, finds nothing to pay.
    std::function<void()> pay = std::exchange(paymentInFlight, nullptr);
    if (pay) pay();
}

void PopupGift::StopTweens() {
    Tweens::Kill(this);
    // The turning glow is stopped through its transform, since killing the popup's own tweens
    // doesn't cover tweens with another target.
    if (RectTransform* icon = giftIconRectTransform.Get()) Tweens::Kill(icon->GetTransform());
    if (RectTransform* glow = giftIconBackgroundGlowRectTransform.Get())
        Tweens::Kill(glow->GetTransform());
}

// Reached from both OnDisappear and OnDestroy, so it may run twice for one popup; the ids go back
// to 0 after the first.
void PopupGift::Unwire() {
    if (Button* extra = claimExtraButton.Get()) extra->OnClick.RemoveListener(run->extraListener);
    if (Button* normal = claimNormalButton.Get())
        normal->OnClick.RemoveListener(run->normalListener);
    run->extraListener = run->normalListener = 0;
}

void PopupGift::OnDisappear() {
    UIPopupPanel::OnDisappear();
    Unwire();
    run->timerSubscription.Dispose();
    // A payment still in flight is left alone here: it is static and is made without the popup.
    if (instance.Get() == this) instance = nullptr;
}

// Only the animation stops; the timer subscription and button listeners last until OnDisappear or
// OnDestroy.
void PopupGift::OnDisable() { StopTweens(); }

void PopupGift::OnDestroy() {
    UIPopupPanel::OnDestroy();
    Unwire();
    run->timerSubscription.Dispose();
    StopTweens();
    if (instance.Get() == this) instance = nullptr;
}
