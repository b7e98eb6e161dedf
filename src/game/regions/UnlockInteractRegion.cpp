/*
 * Takes a price out of the player's money in growing steps. OnEnter fills the ring, and a full
 * ring starts UnlockRoutine, which at each step subtracts money, publishes the remaining price and
 * throws a bill, until the price is 0 and Complete ends the stream. Leaving, disabling or a failed
 * subtraction stops the payment and keeps the remaining price. These paths also clear the routine
 * handle, because OnEnter starts no new hold while the handle reports a running payment.
 */
#include "game/regions/UnlockInteractRegion.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/Tweens.h"
#include "game/config/GameplayConfig.h"
#include "game/foundation/MoneyUtils.h"
#include "game/items/Item.h"
#include "game/items/ItemMoveOption.h"
#include "game/persistence/GameplayData.h"
#include "game/regions/IRegionPayer.h"
#include "game/services/SoundPlayer.h"
#include "game/world/GameplayInterfaces.h"

namespace {

Faunel::Data::GameplayData* PlayerMoney() {
    IGameplayManager* manager = IGameplayManager::Instance();
    return manager ? manager->Data() : nullptr;
}

// PaymentScale divides by this value, so a configured price of 0 or less is replaced by the
// ZoneConfig default.
int CurrentBaselinePrice() {
    IGameplayManager* manager = IGameplayManager::Instance();
    const ZoneConfig* zone = manager ? manager->CurrentZoneConfig() : nullptr;
    if (!zone || zone->BaselinePrice <= 0) {
        Log::Warning("UnlockInteractRegion: no usable baseline price for this zone; using " +
                     std::to_string(ZoneConfig{}.BaselinePrice));
        return ZoneConfig{}.BaselinePrice;
    }
    return zone->BaselinePrice;
}

// Converting a float beyond the int range is undefined, so large amounts are capped first. INT_MAX
// itself rounds up to 2147483648 as a float, which is why the comparison includes equality.
int Truncate(float value) {
    if (value >= static_cast<float>(INT_MAX)) return INT_MAX;
    return static_cast<int>(value);
}

// The scale of the payment: from 0.5 to 2 (prices of 10/3 baselines or more).
float PaymentScale(int price, int baselinePrice) {
    // A price equal to the baseline gives about 1.3. For positive inputs the sum never drops below
    // 1, so only the upper bound takes effect.
    const float p = static_cast<float>(price);
    const float b = static_cast<float>(baselinePrice);
    return std::clamp(p / b * 0.3f + 1.0f, 0.5f, 2.0f);
}

}  // namespace

int UnlockInteractRegion::PlannedStepCount(int price, int baselinePrice) {
    // The scale acts as a duration in seconds, cut into pauses of 0.05 s. At the cap, 2 / 0.05
    // gives 40 and the result is 41 steps, with 40 pauses between them.
    return static_cast<int>(PaymentScale(price, baselinePrice) / StepPause) + 1;
}

float UnlockInteractRegion::FirstStepAmount(int price, int baselinePrice) {
    // Solves the geometric sum d * (q - 1) / 0.01 = price for the first step d, where q is 1.01 to
    // the power n. With n = 41, q is about 1.504, so a price of 1000 starts at about 19.85. The
    // count is at least 1, which keeps the divisor above 0.
    const int n = PlannedStepCount(price, baselinePrice);
    // Rounded from double like the engine's float power, so the amounts match to the last bill.
    const float q = static_cast<float>(std::pow(static_cast<double>(StepGrowth), n));
    // With d growing by 1 % a step, n steps add up to the price.
    return 0.00999999f / (q - 1.0f) * static_cast<float>(price);
}

void UnlockInteractRegion::Awake() {
    IGameplayManager* manager = IGameplayManager::Instance();
    if (::Transform* canvas = canvasTransform.Get(); canvas && manager)
        canvas->SetRotation(manager->CameraRotation());
    if (::Transform* mark = targetRect.Get()) targetRectScale = mark->LocalScale();
    // Only ThrowBill uses this entry; when it is missing, payments still run but no bills fly.
    if (manager && manager->Config())
        moneyItemConfig = manager->Config()->Item.GetItem(ItemType::Money);
}

void UnlockInteractRegion::OnEnable() {
    if (::Transform* mark = targetRect.Get(); mark && playTargetRectBubbleAnimation) {
        Tweens::Kill(mark);
        mark->SetLocalScale(targetRectScale * BubbleScale);
        Tweens::Scale(mark, targetRectScale, BubbleDuration)
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Yoyo);
    }
}

void UnlockInteractRegion::OnDisable() {
    if (::Transform* mark = targetRect.Get()) {
        Tweens::Kill(mark);
        mark->SetLocalScale(targetRectScale);
    }
    Tweens::Kill(this);
    // Engine routines end with the disable; the handle must not claim a payment still runs.
    *runningUnlockCoroutine = RoutineHandle();
}

void UnlockInteractRegion::OnDestroy() {
    Tweens::Kill(this);
    *priceSubject = Rx::Subject<int>();
}

void UnlockInteractRegion::Initialize(int price) {
    // The price goes out before the completion, since a completed stream cannot publish it any
    // more.
    SetPriceValue(price);
    if (price <= 0) priceSubject->OnCompleted();
}

void UnlockInteractRegion::ResetState() { *priceSubject = Rx::Subject<int>(); }

void UnlockInteractRegion::ToggleVisibility(bool visible) { GetGameObject()->SetActive(visible); }

void UnlockInteractRegion::Destroy() { Object::Destroy(GetGameObject()); }

void UnlockInteractRegion::SetHoldPercent(float percent) {
    currentHoldPercent = percent;
    if (Image* ring = percentFillImage.Get()) ring->SetFillAmount(percent);
}

void UnlockInteractRegion::SetPriceValue(int value) {
    priceInMoney = value;
    if (Text* label = priceLabel.Get()) MoneyUtils::FormatMoneyInto(*label, value, 2);
    priceSubject->OnNext(value);
}

void UnlockInteractRegion::OnEnter() {
    Tweens::Kill(this);
    if (playContentExpandAnimation) ScaleContent(ContentExpandedScale);
    // With nothing left to pay, or a payment already running, the content still expands but no new
    // hold begins.
    if (priceInMoney <= 0 || runningUnlockCoroutine->IsRunning()) return;
    Tweens::To([this] { return currentHoldPercent; }, [this](float v) { SetHoldPercent(v); }, 1.0f,
               enterHoldTime)
        .SetEase(Ease::Linear)
        .SetTarget(this)
        .OnComplete([this] { *runningUnlockCoroutine = Routines::Start(this, UnlockRoutine()); });
}

void UnlockInteractRegion::OnExit() {
    // Killing the tweens alone would stop a pending hold but not a payment in progress, which
    // would go on taking money after the player left.
    Routines::StopAll(this);
    *runningUnlockCoroutine = RoutineHandle();
    Tweens::Kill(this);
    if (playContentExpandAnimation) ScaleContent(1.0f);
    Tweens::To([this] { return currentHoldPercent; }, [this](float v) { SetHoldPercent(v); }, 0.0f,
               DrainDuration)
        .SetEase(Ease::Linear)
        .SetTarget(this);
}

Routine UnlockInteractRegion::UnlockRoutine() {
    // Planned from what is still owed, so coming back after a partial payment spreads the rest
    // over a new series of steps.
    float stepAmount = FirstStepAmount(priceInMoney, CurrentBaselinePrice());
    while (priceInMoney > 0) {
        Faunel::Data::GameplayData* money = PlayerMoney();
        if (!money) {
            Log::Error("UnlockInteractRegion: no gameplay state to take the money from");
            *runningUnlockCoroutine = RoutineHandle();
            co_return;
        }
        // With a step of 12.7, 500 owed and 8 in hand, 8 is taken; the next round finds 0 in hand,
        // asks for 1 and fails below. The minimum of 1 also keeps low prices moving, where a step
        // such as 0.43 would truncate to 0.
        const int amount =
            std::max(std::min(Truncate(stepAmount), std::min(priceInMoney, money->Money)), 1);
        // Fails only with less than 1 left; the money store tells the player they are short.
        if (!money->SubtractMoney(amount)) {
            *runningUnlockCoroutine = RoutineHandle();
            co_return;
        }
        // Lowered only after the money was taken, so a failed subtraction leaves the price as it
        // was.
        SetPriceValue(priceInMoney - amount);
        ThrowBill();
        SoundPlayer::Instance().Shot(TYPE_SOUND::Money);
        // The growth applies to the untruncated value: 19.85 becomes 20.05, so 19 is paid and then
        // 20. What truncation drops stays in the price and can add steps beyond the planned count.
        stepAmount *= StepGrowth;
        // The last step skips the pause, so completion follows it directly.
        if (priceInMoney > 0) co_await WaitForSeconds(StepPause);
    }
    Complete();
}

void UnlockInteractRegion::Complete() {
    priceSubject->OnCompleted();
    if (GameObject* effect = unlockFXPrefab.Get()) {
        ::Transform* point = EffectPoint();
        GameObject::Instantiate(effect, point->Position(), point->Rotation());
    }
    SoundPlayer::Instance().Shot(TYPE_SOUND::Success);
    Platform::Haptics().Play(HapticKind::MediumImpact);
    *runningUnlockCoroutine = RoutineHandle();
}

// A fresh copy each time rather than a pooled bill: it only shows the payment and vanishes.
void UnlockInteractRegion::ThrowBill() {
    // The early returns in this method cost only the visual, because the step's money and price
    // are settled before it is called.
    IGameplayManager* manager = IGameplayManager::Instance();
    auto* payer = manager ? dynamic_cast<IRegionPayer*>(manager->Player()) : nullptr;
    ::Transform* chest = payer ? payer->MiddleBodyPoint() : nullptr;
    if (!chest || !moneyItemConfig) return;
    AssetDatabase* assets = AssetDatabase::Current();
    GameObject* original = assets ? assets->GetTemplate(moneyItemConfig->ObjectPrefab) : nullptr;
    if (!original) {
        if (!warnedNoBillTemplate)
            Log::Warning("UnlockInteractRegion: the money template '" +
                         moneyItemConfig->ObjectPrefab + "' is not available; no bills fly");
        // Set on the first miss, so a payment of dozens of steps does not repeat the warning.
        warnedNoBillTemplate = true;
        return;
    }
    GameObject* copy = GameObject::Instantiate(original, chest, false);
    Item* bill = copy->GetComponent<Item>();
    if (!bill) {
        Object::Destroy(copy);
        return;
    }
    ItemMoveOption option;
    option.Duration = BillFlightDuration;
    option.Jump = true;
    option.JumpHeight = BillHopHeight;
    // The callback looks the bill up again on landing, as it may be gone before the flight ends.
    Ref<Item> flying = bill;
    bill->MoveToFixed(Transform()->Position(), Transform()->Rotation(), option, [flying] {
        if (Item* landed = flying.Get()) landed->DestroyItem(true);
    });
}

void UnlockInteractRegion::ScaleContent(float scale) {
    // Targeted at the region, so a Kill on it ends this tween too; OnEnter and OnExit therefore
    // kill first and scale afterwards.
    if (::Transform* content = contentContainerTransform.Get())
        Tweens::Scale(content, scale, ExpandDuration).SetTarget(this);
}
