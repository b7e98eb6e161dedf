#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "game/thief/ThiefController.h"

class CheckoutSite;
class MoneyItem;

namespace Faunel::Thief {

// Comes for the checkout's money: up to 20 bills from its pile. Caught, it drops them around
// itself and they fly to the catcher.
class MoneyThiefController final : public ThiefController {
public:
    static constexpr int MaxStolenMoneyItems = 20;
    static constexpr float SplashRadius = 1.5f;
    static constexpr float SplashHeight = 0.3f;
    static constexpr float SplashDuration = 0.3f;
    static constexpr float CollectDelay = 1.3f;

    MoneyThiefController() = default;
    MoneyThiefController(const MoneyThiefController&) = default;

    ThiefType Type() const override { return ThiefType::Money; }
    ::CheckoutSite* CheckoutSite() const { return checkoutSite->Get(); }

    // Takes every bill out of the hand and drops each at a random spot within SplashRadius of
    // the thief, turned at random; the bills it dropped.
    std::vector<MoneyItem*> SplashMoney(float duration);

    void Awake() override;

    template <class A>
    void Describe(A& a) {
        ThiefController::Describe(a);
    }

protected:
    void Begin() override;
    bool Steal() override;
    Routine CaughtRoutine(Ref<IThiefCatcher> catcher) override;

private:
    PerInstance<Ref<::CheckoutSite>> checkoutSite;
};

}  // namespace Faunel::Thief
