#pragma once

#include <string>
#include <vector>

#include "engine/assets/AssetRefs.h"
#include "engine/routine/Routine.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/config/ProgressUnlock.h"
#include "game/foundation/TbMonobehavior.h"
#include "game/foundation/UniqueGuidRef.h"
#include "game/regions/ActionInteractRegion.h"

class MoneyItem;
class INotificationIcon;
struct ItemConfig;

// The cash machine of a zone. Once its progress level is reached it makes one offer at a time:
// the first after unlocking is free; later ones come `offerShowDelay` after the previous one
// ended, are paid for with a reward offer, announce themselves on the play screen's notification
// icon and expire after `offerExpireDuration` unless taken. The countdown stands still while the
// player stands on the machine, so an offer never runs out under the player's feet. Completing
// the hold ring sprays bills onto the floor, which then fly into the player as the money is
// credited. Every change of offer starts by stopping whatever the machine was doing.
class ATMRegion final : public TbMonobehavior {
public:
    enum class OfferState { Locked, Waiting, FreeOffer, PaidOffer, PayingOut };

    static constexpr const char* RewardPlacement = "GetATMMoney";
    static constexpr float PayoutDelay = 0.5f;
    static constexpr float BillFlightDuration = 0.4f;
    // From the splash to handing the bills over, so the player sees them lie a moment.
    static constexpr float BillHandOverDelay = 1.4f;
    static constexpr float BillLandingHeight = 0.3f;
    static constexpr float BillHopHeight = 1.25f;
    static constexpr int MinBillCount = 8;
    static constexpr float FocusPreWait = 0.2f;
    static constexpr float FocusReleaseDelay = 0.5f;

    ATMRegion() = default;
    ATMRegion(const ATMRegion&) = default;

    // Where guidance arrows point: the authored point, else the machine itself.
    ::Transform* TargetIndicatorShowPoint();
    // The hold ring completed (the tutorial waits on it).
    Rx::Observable<Rx::Unit> PlayerTriggerObservable() const;
    // Someone stepped on (true) or off (false) the hold ring.
    Rx::Observable<bool> InteractingObservable() const;
    OfferState State() const { return atm->state; }
    int MoneyAmount() const { return atm->moneyAmount; }

    // Withdraws the current offer; a paid one follows after offerShowDelay.
    void MakeRegularOffer();
    // A free offer of exactly `moneyAmount`, at once: no countdown and no screen icon.
    void MakeFreeOffer(int moneyAmount);

    // Bills sprayed for `amount`: 8, plus the whole part of the logarithm of 10 x the zone's
    // multiplier to base `amount` when that is positive (so 11 for 2, and 8 from 11 up).
    static int BillCount(int amount, int incomeMultiplier);
    // "mm:ss" of `seconds` as a time span (minutes within the hour): 75 gives "01:15".
    static std::string CountdownText(float seconds);

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("progressUnlockRoot", progressUnlockRoot);
        a("actionInteractRegion", actionInteractRegion);
        a("moneyAmountText", moneyAmountText);
        a("adsIcon", adsIcon);
        a("freeText", freeText);
        a("offerIndicatorObject", offerIndicatorObject);
        a("offerPanelObject", offerPanelObject);
        a("offerCountdownTimerText", offerCountdownTimerText);
        a("progressUnlockIDRef", progressUnlockIDRef);
        a("offerExpireDuration", offerExpireDuration);
        a("offerShowDelay", offerShowDelay);
        a("targetIndicatorShowPoint", targetIndicatorShowPoint);
        a("moneySpawnPoint", moneySpawnPoint);
        a("moneySplashCenterPoint", moneySplashCenterPoint);
        a("moneySplashRange", moneySplashRange);
        a("fxSpawnPoint", fxSpawnPoint);
        a("actionTriggeredFXPrefab", actionTriggeredFXPrefab);
    }

private:
    void OnUnlock(int level);
    void StopCurrentWork();
    // A proposed amount below 0 asks for the registry's current ATM amount.
    void ShowOffer(bool isFree, bool canExpire, bool showNotificationIcon, int proposedAmount);
    void Claim(bool isFree);
    void PayOut();
    void ToggleFreeIndicator(bool isFree);
    void SetCountdown(float seconds);
    void FocusCameraOnATM();
    INotificationIcon* NotificationIcon() const;
    int IncomeMultiplier() const;
    Routine OfferAfterDelay();
    Routine ShootOut(int amount, float delay);
    std::vector<Ref<MoneyItem>> SplashMoney(int count, float flightTime);
    void HandOver(const std::vector<Ref<MoneyItem>>& bills, int amount);

    Ref<GameObject> progressUnlockRoot;
    Ref<ActionInteractRegion> actionInteractRegion;
    Ref<Text> moneyAmountText;
    Ref<GameObject> adsIcon;
    Ref<GameObject> freeText;
    Ref<GameObject> offerIndicatorObject;
    // What shows the amount on offer; hidden while the machine waits for its next offer, so no
    // stale amount stands over it.
    Ref<GameObject> offerPanelObject;
    Ref<Text> offerCountdownTimerText;
    RecordRef<UniqueGuidRef> progressUnlockIDRef;
    float offerExpireDuration = 60.0f;
    float offerShowDelay = 10.0f;
    Ref<::Transform> targetIndicatorShowPoint;
    Ref<::Transform> moneySpawnPoint;
    Ref<::Transform> moneySplashCenterPoint;
    float moneySplashRange = 2.0f;
    Ref<::Transform> fxSpawnPoint;
    TemplateRef actionTriggeredFXPrefab;

    struct Runtime {
        OfferState state = OfferState::Locked;
        int moneyAmount = 0;
        float remainingOfferSeconds = 0.0f;
        ProgressUnlockInfo progressUnlockInfo;
        const ItemConfig* moneyItemConfig = nullptr;
        Rx::Disposable progressUnlockSubscription;
        Rx::Disposable actionTriggerSubscription;
        Rx::Disposable regionInteractingSubscription;
        Tween offerExpireTween;
        bool warnedNoBill = false;
    };
    PerInstance<Runtime> atm;
};
