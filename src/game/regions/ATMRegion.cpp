/*
 * Runs a cash machine's cycle of offers, from the hidden, locked state through waiting, offering
 * and paying out, and back to waiting. Awake subscribes to the unlock progress; OnUnlock then
 * shows a first offer or starts the wait for one. ShowOffer ties the hold ring to Claim, which
 * leads to PayOut directly or through a reward ad, and the ShootOut routine sprays the bills,
 * hands them over and calls MakeRegularOffer again. The steps share the state in `atm`, and both
 * ways to a new offer go through StopCurrentWork first, so old routines and countdowns cannot act
 * on the new one.
 */
#include "game/regions/ATMRegion.h"

#include <cmath>
#include <cstdio>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/Tweens.h"
#include "game/config/GameplayConfig.h"
#include "game/foundation/MoneyUtils.h"
#include "game/items/MoneyItem.h"
#include "game/items/PoolHelper.h"
#include "game/persistence/GameplayData.h"
#include "game/regions/IMoneyCollector.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticManager.h"
#include "game/services/SoundPlayer.h"
#include "game/services/TbVibrate.h"
#include "game/world/GameplayInterfaces.h"

int ATMRegion::BillCount(int amount, int incomeMultiplier) {
    const double base = std::log(static_cast<double>(amount));
    const double power = std::log(static_cast<double>(10LL * incomeMultiplier));
    // A larger amount gives a smaller ratio, hence fewer bills. For 5 at a multiplier of 10 it is
    // ln 100 / ln 5 = 2.86, cut to 2, so 10 bills; for 500 at a multiplier of 1 it is 0.37, cut to
    // 0, so 8.
    const auto ratio = static_cast<float>(power / base);
    // A ratio that is no number or endless (an amount of 1 or less, a multiplier of 0) sprays
    // the least.
    if (!std::isfinite(ratio) || ratio <= 0.0f) return MinBillCount;
    return static_cast<int>(ratio) + MinBillCount;
}

std::string ATMRegion::CountdownText(float seconds) {
    // Rounding to milliseconds comes before cutting to whole seconds, so 59.9996 shows "01:00"
    // rather than "00:59", while 59.9 still shows "00:59".
    const long long milliseconds = std::llround(static_cast<double>(seconds) * 1000.0);
    const long long whole = milliseconds / 1000;
    char text[8];
    // The hour is dropped: 3675 seconds are 61 minutes and 15 seconds, shown as "01:15".
    std::snprintf(text, sizeof text, "%02lld:%02lld", (whole / 60) % 60, whole % 60);
    return text;
}

::Transform* ATMRegion::TargetIndicatorShowPoint() {
    if (::Transform* point = targetIndicatorShowPoint.Get()) return point;
    return Transform();
}

Rx::Observable<Rx::Unit> ATMRegion::PlayerTriggerObservable() const {
    if (const ActionInteractRegion* region = actionInteractRegion.Get())
        return region->HoldCompletedObservable();
    // An empty stream lets callers subscribe without checking for a region; they get no events.
    return Rx::Observable<Rx::Unit>::Empty();
}

Rx::Observable<bool> ATMRegion::InteractingObservable() const {
    if (const ActionInteractRegion* region = actionInteractRegion.Get())
        return region->InteractingObservable();
    return Rx::Observable<bool>::Empty();
}

// The unlock subscription comes last: should the observable deliver a value on subscribing,
// OnUnlock runs inside this call and needs the required level already read and the root already
// hidden, or the hiding would undo the unlock.
void ATMRegion::Awake() {
    IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* config = manager ? manager->Config() : nullptr;
    Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr;
    if (config) {
        atm->moneyItemConfig = config->Item.GetItem(ItemType::Money);
        if (const UniqueGuidRef* id = progressUnlockIDRef.Get())
            atm->progressUnlockInfo = config->ProgressUnlockConfig.GetProgressUnlockInfo(*id);
    }

    if (ActionInteractRegion* region = actionInteractRegion.Get()) {
        atm->regionInteractingSubscription =
            region->InteractingObservable().Subscribe([this](bool interacting) {
                // The tween is looked up at each event because every expiring offer stores a new
                // one here. A free offer has no countdown, so stepping on or off changes nothing
                // then.
                Tween& countdown = atm->offerExpireTween;
                if (!countdown.IsActive()) return;
                if (interacting)
                    countdown.Pause();
                else
                    countdown.Play();
            });
    } else {
        Log::Error("ATMRegion: '" + GetGameObject()->Name() +
                   "' has no actionInteractRegion; nobody can take its offers");
    }

    if (GameObject* root = progressUnlockRoot.Get()) root->SetActive(false);
    ToggleFreeIndicator(false);

    if (!data) {
        Log::Error("ATMRegion: '" + GetGameObject()->Name() +
                   "' found no gameplay state; it stays locked");
        return;
    }
    const int required = atm->progressUnlockInfo.RequiredProgressLevel;
    atm->progressUnlockSubscription =
        data->UnlockProgressObservable()
            .First([required](int level) { return level >= required; })
            .Subscribe([this](int level) { OnUnlock(level); });
}

// The subscriptions and the countdown call back through a plain `this`, so they must end before
// the machine does.
void ATMRegion::OnDestroy() {
    atm->progressUnlockSubscription.Dispose();
    atm->actionTriggerSubscription.Dispose();
    atm->regionInteractingSubscription.Dispose();
    Tweens::Kill(this);
    atm->offerExpireTween = Tween();
}

// Only an unlock seen as it happens is rewarded with a free offer; a machine found unlocked when
// the map loads starts with the wait for a paid one.
void ATMRegion::OnUnlock(int level) {
    if (GameObject* root = progressUnlockRoot.Get()) root->SetActive(true);
    // With a required level of 3, a first passing value of 3 brings the free offer and a 5 starts
    // the wait.
    if (level == atm->progressUnlockInfo.RequiredProgressLevel)
        ShowOffer(true, false, false, -1);
    else
        MakeRegularOffer();
}

// Leaves the claim subscription, the ring and the offer panel to the callers. OfferAfterDelay and
// ShootOut get here from their own last step and so stop themselves; anything they need to do must
// come before that call.
void ATMRegion::StopCurrentWork() {
    Routines::StopAll(this);
    if (atm->offerExpireTween.IsActive()) atm->offerExpireTween.Kill();
    atm->offerExpireTween = Tween();
    if (GameObject* indicator = offerIndicatorObject.Get()) indicator->SetActive(false);
}

void ATMRegion::MakeRegularOffer() {
    StopCurrentWork();
    atm->actionTriggerSubscription.Dispose();
    if (ActionInteractRegion* region = actionInteractRegion.Get()) region->Hide();
    if (INotificationIcon* icon = NotificationIcon()) icon->Hide(false);
    if (GameObject* panel = offerPanelObject.Get()) panel->SetActive(false);
    atm->state = OfferState::Waiting;
    // Must follow StopCurrentWork, which would otherwise stop this new wait along with the old
    // work.
    Routines::Start(this, OfferAfterDelay());
}

void ATMRegion::MakeFreeOffer(int moneyAmount) { ShowOffer(true, false, false, moneyAmount); }

Routine ATMRegion::OfferAfterDelay() {
    // An offer made from elsewhere during the wait stops this routine, so the paid offer does not
    // replace it later.
    co_await WaitForSeconds(offerShowDelay);
    ShowOffer(false, true, true, -1);
}

void ATMRegion::ShowOffer(bool isFree, bool canExpire, bool showNotificationIcon,
                          int proposedAmount) {
    StopCurrentWork();
    // Without this, a completed hold could still reach the previous offer's Claim as well as the
    // new one.
    atm->actionTriggerSubscription.Dispose();
    ActionInteractRegion* region = actionInteractRegion.Get();
    if (region) region->Hide();

    int amount = proposedAmount;
    if (amount < 0) {
        IGameplayManager* manager = IGameplayManager::Instance();
        amount = manager ? manager->CalculateATMMoneyAmount() : 0;
    }
    // PayOut reads the amount back from here, which for a paid offer is only after the ad.
    atm->moneyAmount = amount;
    atm->state = isFree ? OfferState::FreeOffer : OfferState::PaidOffer;
    ToggleFreeIndicator(isFree);
    if (Text* label = moneyAmountText.Get())
        label->SetText("+" + MoneyUtils::FormatMoney(amount, 2));
    if (GameObject* panel = offerPanelObject.Get()) panel->SetActive(true);

    if (region) {
        atm->actionTriggerSubscription = region->HoldCompletedObservable().Subscribe(
            [this, isFree](Rx::Unit) { Claim(isFree); });
        region->Show();
    }

    if (canExpire) {
        // The tween reads its starting value from this field, so it must be set first. Running
        // linearly from the duration to 0 over that same duration, the value is the seconds left:
        // 45 seconds into a 60 second offer it is 15, shown as "00:15". Pausing the tween
        // therefore freezes the displayed time too.
        atm->remainingOfferSeconds = offerExpireDuration;
        SetCountdown(offerExpireDuration);
        atm->offerExpireTween =
            Tweens::To([this] { return atm->remainingOfferSeconds; },
                       [this](float seconds) { SetCountdown(seconds); }, 0.0f, offerExpireDuration)
                .SetEase(Ease::Linear)
                .SetTarget(this)
                .OnComplete([this] { MakeRegularOffer(); });
        if (GameObject* indicator = offerIndicatorObject.Get()) indicator->SetActive(true);
    }

    if (showNotificationIcon)
        if (INotificationIcon* icon = NotificationIcon()) {
            // The icon keeps this callback for a later tap, by which time the machine may be gone;
            // the Ref is checked then, where a plain `this` could dangle.
            Ref<ATMRegion> self = this;
            icon->Show([self] {
                if (ATMRegion* machine = self.Get()) machine->FocusCameraOnATM();
            });
        }
}

void ATMRegion::SetCountdown(float seconds) {
    atm->remainingOfferSeconds = seconds;
    if (Text* label = offerCountdownTimerText.Get()) label->SetText(CountdownText(seconds));
}

void ATMRegion::ToggleFreeIndicator(bool isFree) {
    if (GameObject* ads = adsIcon.Get()) ads->SetActive(!isFree);
    if (GameObject* free = freeText.Get()) free->SetActive(isFree);
}

// The guide releases the camera only when told, so the release must not depend on this machine
// still being there.
void ATMRegion::FocusCameraOnATM() {
    IGameplayManager* manager = IGameplayManager::Instance();
    IFocusGuide* guide = manager ? manager->GuideManager() : nullptr;
    if (!guide) return;
    Ref<IFocusGuide> guideRef = guide;
    FocusEntry entry;
    entry.FocusTarget = GetTransform();
    entry.ShowArrowIndicator = false;
    entry.FocusOrthoSize = 0.0f;
    entry.PreFocusWait = FocusPreWait;
    entry.FocusFinishedAction = [guideRef] {
        // The call is given no target, so the Tweens::Kill(this) in OnDestroy does not cancel it.
        Tweens::DelayedCall(FocusReleaseDelay, [guideRef] {
            if (IFocusGuide* focusGuide = guideRef.Get()) focusGuide->StopCurrentFocus();
        });
    };
    guide->RegisterFocusTarget(std::move(entry));
}

void ATMRegion::Claim(bool isFree) {
    StopCurrentWork();
    if (INotificationIcon* icon = NotificationIcon()) icon->Hide(false);
    if (ActionInteractRegion* region = actionInteractRegion.Get()) {
        region->SetHoldPercent(0.0f);
        region->Hide();
    }
    // This ends the subscription whose callback is running Claim. `isFree` was passed by value, so
    // reading it below does not depend on that callback.
    atm->actionTriggerSubscription.Dispose();
    if (isFree) {
        PayOut();
        return;
    }
    Ref<ATMRegion> self = this;
    // The payout happens only in the callback. Until then the state stays PaidOffer, and with the
    // countdown already stopped the offer cannot expire during the ad.
    AdManager::Instance().ShowAdsReward(
        [self](int) {
            if (ATMRegion* machine = self.Get()) machine->PayOut();
        },
        RewardPlacement);
}

void ATMRegion::PayOut() {
    atm->state = OfferState::PayingOut;
    SoundPlayer::Instance().Shot(TYPE_SOUND::Success);
    TbVibrate::Haptic(HapticKind::MediumImpact);
    if (GameObject* effect = actionTriggeredFXPrefab.Get()) {
        const ::Transform* at = fxSpawnPoint.Get();
        if (!at) at = GetTransform();
        GameObject::Instantiate(effect, at->Position(), at->Rotation());
    }
    // The routine gets its own copy of the amount, so the bill count and the credited sum come
    // from the same number.
    Routines::Start(this, ShootOut(atm->moneyAmount, PayoutDelay));
    AnalyticManager::LogEvent("claim_atm_money");
}

// Counted from PayOut, the bills start at 0.5 s, land at 0.9 s and are handed over at 1.9 s, after
// lying on the floor for about a second.
Routine ATMRegion::ShootOut(int amount, float delay) {
    co_await WaitForSeconds(delay);
    const std::vector<Ref<MoneyItem>> bills =
        SplashMoney(BillCount(amount, IncomeMultiplier()), BillFlightDuration);
    co_await WaitForSeconds(BillHandOverDelay);
    HandOver(bills, amount);
    MakeRegularOffer();
}

std::vector<Ref<MoneyItem>> ATMRegion::SplashMoney(int count, float flightTime) {
    std::vector<Ref<MoneyItem>> bills;
    // `problem` holds the reason that applies if the next step fails, so the warning can name what
    // was missing.
    std::string problem = "the item configuration has no Money record";
    GameObject* original = nullptr;
    if (atm->moneyItemConfig) {
        AssetDatabase* assets = AssetDatabase::Current();
        problem = "no asset database is loaded";
        if (assets) original = assets->GetTemplate(atm->moneyItemConfig->ObjectPrefab, problem);
    }
    if (!original) {
        if (!atm->warnedNoBill)
            Log::Warning("ATMRegion: '" + GetGameObject()->Name() + "' cannot make bills (" +
                         problem + "); the money is paid without them");
        atm->warnedNoBill = true;
        return bills;
    }
    const ::Transform* spawn = moneySpawnPoint.Get();
    if (!spawn) spawn = GetTransform();
    const ::Transform* center = moneySplashCenterPoint.Get();
    if (!center) center = GetTransform();
    ItemMoveOption flight;
    flight.Duration = flightTime;
    flight.Delay = 0.0f;
    flight.Jump = true;
    flight.JumpHeight = BillHopHeight;
    // The bills must outlive their landing, since HandOver passes them on afterwards.
    flight.DestroyAfterMove = false;
    for (int i = 0; i < count; ++i) {
        GameObject* copy = PoolHelper::Spawn2(original, spawn->Position(),
                                              glm::quat(1.0f, 0.0f, 0.0f, 0.0f), PoolName::Item);
        auto* bill = copy ? copy->GetComponent<MoneyItem>() : nullptr;
        if (!bill) {
            // A copy that is no bill goes back to its pool, so the result can hold fewer than
            // `count` bills.
            if (copy) PoolHelper::Despawn2(copy, PoolName::Item, true);
            continue;
        }
        bill->Initialize(true);
        // The bills carry no value themselves; HandOver passes the whole amount separately, so
        // losing a bill loses no money.
        bill->HoldingAmount = 0;
        const auto [x, z] = Random::InsideUnitCircle();
        // The height is absolute, not relative to the center. With a center x of 10, a range of 2
        // and a random x of 0.5, the bill lands at x = 11.
        const glm::vec3 landing{center->Position().x + x * moneySplashRange, BillLandingHeight,
                                center->Position().z + z * moneySplashRange};
        const glm::quat turn =
            glm::angleAxis(glm::radians(Random::Range(0.0f, 180.0f)), glm::vec3(0, 1, 0));
        bill->MoveToFixed(landing, turn, flight);
        bills.emplace_back(bill);
    }
    return bills;
}

// Without a character to receive them the money still reaches the balance: the bills were only
// ever a picture of it.
void ATMRegion::HandOver(const std::vector<Ref<MoneyItem>>& bills, int amount) {
    // Bills may have been destroyed while they lay on the floor, so only those still there are
    // passed on.
    std::vector<MoneyItem*> live;
    for (const Ref<MoneyItem>& bill : bills)
        if (MoneyItem* b = bill.Get()) live.push_back(b);
    IGameplayManager* manager = IGameplayManager::Instance();
    // The cast gives null both for a missing player and for one that cannot collect money; either
    // way the amount is credited directly below.
    auto* collector = manager ? dynamic_cast<IMoneyCollector*>(manager->Player()) : nullptr;
    if (collector) {
        // The collector takes over both the bills and the amount, so AddMoney is not called on
        // this path.
        collector->CollectVisualMoneyItems(live, amount);
        return;
    }
    Log::Warning("ATMRegion: no player to hand " + std::to_string(amount) +
                 " to; it is credited directly");
    for (MoneyItem* bill : live) bill->DestroyItem(false);
    if (Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr)
        data->AddMoney(amount);
}

// Looked up anew on each call and null when there is no world or play screen, so callers check the
// result.
INotificationIcon* ATMRegion::NotificationIcon() const {
    World* world = World::Current();
    IGameplayScreens* screens = world ? world->FindObjectOfType<IGameplayScreens>() : nullptr;
    return screens ? screens->NotificationIcon() : nullptr;
}

// Affects only how many bills are sprayed, not the amount paid. Without a zone, 1 leaves the plain
// logarithm of 10 in BillCount.
int ATMRegion::IncomeMultiplier() const {
    IGameplayManager* manager = IGameplayManager::Instance();
    const ZoneConfig* zone = manager ? manager->CurrentZoneConfig() : nullptr;
    return zone ? zone->IncomeMultipler : 1;
}
