/*
 * Robs the checkout and scatters the loot when the thief is caught. Awake finds the checkout,
 * Begin places the thief there and starts the base class's theft routine, and that routine calls
 * Steal to move bills from the pile into the hand. CaughtRoutine runs only after a catch: it
 * empties the hand through SplashMoney and passes the surviving bills to the catcher.
 */
#include "game/thief/MoneyThiefController.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/routine/RoutineRunner.h"
#include "game/items/MoneyItem.h"
#include "game/sites/CheckoutSite.h"

namespace Faunel::Thief {

using AnimationType = CharacterAnimationController::AnimationType;

// The checkout is looked up just this once; if the registry has none yet, the reference stays null
// and Begin sends the thief away.
void MoneyThiefController::Awake() {
    ThiefController::Awake();
    IGameplayManager* registry = Registry();
    *checkoutSite = registry ? dynamic_cast<::CheckoutSite*>(registry->CheckoutSite()) : nullptr;
}

void MoneyThiefController::Begin() {
    ::CheckoutSite* checkout = checkoutSite->Get();
    ::Transform* point = checkout ? checkout->CheckoutPoint() : nullptr;
    if (!point) {
        Log::Warning("MoneyThiefController: '" + GetGameObject()->Name() +
                     "' finds no working checkout to rob; it leaves");
        DestroyThief();
        return;
    }
    WarpToPoint(point);
    StartTheft();
}

// An empty pile gives an empty hand: the thief still runs.
bool MoneyThiefController::Steal() {
    ::CheckoutSite* checkout = checkoutSite->Get();
    ::ItemContainer* pile = checkout ? checkout->MoneyItemContainer() : nullptr;
    ::ItemContainer* hand = ItemContainer();
    // Still true, because false would make TheftRoutine destroy the thief on the spot instead of
    // letting it run.
    if (!pile || !hand) return true;
    // The hand is checked before a bill is removed, so no bill leaves the pile without a place to
    // go. If the hand has room, a pile of 7 gives seven passes and a break on the eighth.
    for (int taken = 0; taken < MaxStolenMoneyItems && !hand->IsFull(); ++taken) {
        Item* bill = nullptr;
        if (!pile->RemoveItem(bill)) break;
        // A unit of a compact pile that shows no bill is taken all the same.
        if (bill) hand->AddItem(bill);
        MarkStolen();
    }
    return true;
}

// The distance uses the square root of its draw: 0.25 gives 1.5 * 0.5 = 0.75, so about a quarter
// of the bills land within half the radius, which is a quarter of the disc's area.
std::vector<MoneyItem*> MoneyThiefController::SplashMoney(float duration) {
    std::vector<MoneyItem*> bills;
    ::ItemContainer* hand = ItemContainer();
    if (!hand) return bills;
    const glm::vec3 centre = GetTransform()->Position();
    ItemMoveOption option;
    option.Duration = duration;
    option.Jump = true;
    option.JumpHeight = 0.0f;
    Item* item = nullptr;
    while (hand->RemoveItem(item)) {
        auto* bill = dynamic_cast<MoneyItem*>(item);
        if (!bill) {
            // Only bills can go to the catcher, so another item is destroyed here; a null one is
            // just passed over.
            if (item) item->DestroyItem(false);
            continue;
        }
        // Uniform over the disc, not bunched at its centre.
        const float radius = SplashRadius * std::sqrt(Random::Range(0.0f, 1.0f));
        const float angle = Random::Range(0.0f, 2.0f * glm::pi<float>());
        const glm::vec3 spot{centre.x + radius * std::cos(angle), SplashHeight,
                             centre.z + radius * std::sin(angle)};
        const glm::quat turn =
            glm::angleAxis(glm::radians(Random::Range(0.0f, 180.0f)), glm::vec3(0.0f, 1.0f, 0.0f));
        bill->MoveToFixed(spot, turn, option);
        bills.push_back(bill);
    }
    return bills;
}

Routine MoneyThiefController::CaughtRoutine(Ref<IThiefCatcher> catcher) {
    HideCarryPose();
    PlayAnimation(AnimationType::Fall);
    const std::vector<MoneyItem*> dropped = SplashMoney(SplashDuration);
    // Bills may be destroyed during the wait, so they are held by Ref across it and checked again
    // afterwards.
    std::vector<Ref<MoneyItem>> bills(dropped.begin(), dropped.end());
    // The moves take 0.3 s of these 1.3 s, which leaves the bills lying for about a second.
    co_await WaitForSeconds(CollectDelay);
    std::vector<MoneyItem*> live;
    for (const Ref<MoneyItem>& bill : bills)
        if (MoneyItem* b = bill.Get()) live.push_back(b);
    if (IThiefCatcher* who = catcher.Get()) {
        who->CollectMoneyItems(live);
    } else {
        // The catcher is gone: nobody to hand the bills to.
        for (MoneyItem* bill : live) bill->DestroyItem(false);
    }
    DestroyThief();
}

}  // namespace Faunel::Thief
