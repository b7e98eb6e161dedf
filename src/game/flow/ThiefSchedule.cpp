#include "game/flow/ThiefSchedule.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/routine/RoutineRunner.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/GameplayManager.h"
#include "game/foundation/Utils.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/SiteStateData.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/Site.h"
#include "game/sites/SiteKinds.h"

void ThiefSchedule::Start() {
    if (routine.IsRunning()) return;
    routine = Routines::Start(&registry, Run());
}

Routine ThiefSchedule::Run() {
    for (;;) {
        const GameplayConfig* config = registry.Config();
        const glm::vec2 pair =
            config ? config->ThiefSpawnDurationMinMax : GameplayConfig().ThiefSpawnDurationMinMax;
        co_await WaitForSeconds(Random::Range(pair.x, pair.y));
        for (IFocusGuide* guide = registry.GuideManager(); guide && guide->HasActiveFocusSession();
             guide = registry.GuideManager())
            co_await WaitForSeconds(FocusRetryDelay);
        TrySpawnThief();
    }
}

void ThiefSchedule::TrySpawnThief() {
    const IGameplayPlayer* player = registry.Player();
    if ((player && player->IsInThiefMode()) || *registry.IsPopupShowing) return;
    ++attempts;
    std::optional<Theft> theft = ChooseTheft();
    registry.CurrentActiveThief = theft ? SpawnThief(*theft) : nullptr;
}

std::optional<ThiefSchedule::Theft> ThiefSchedule::ChooseTheft() const {
    std::vector<ThiefType> order{ThiefType::Money, ThiefType::Animal};
    Random::Shuffle(order);
    for (ThiefType type : order) {
        if (type == ThiefType::Animal) {
            if (Site* target = registry.FindZooSiteForTheft())
                return Theft{ThiefType::Animal, target};
        } else if (CheckoutHoldsMoney()) {
            return Theft{ThiefType::Money, registry.CheckoutSite()};
        }
    }
    return std::nullopt;
}

bool ThiefSchedule::CheckoutHoldsMoney() const {
    const auto* checkout = dynamic_cast<const CheckoutSite*>(registry.CheckoutSite());
    const ItemContainer* pile = checkout ? checkout->MoneyItemContainer() : nullptr;
    return pile && pile->Count() > 0;
}

// Thieves are not in the game yet. This is the one place where the thief of the chosen kind is
// to be made from moneyThiefPrefab or animalThiefPrefab and handed its target; until then the
// theft is only told, and CurrentActiveThief stays empty.
GameObject* ThiefSchedule::SpawnThief(const Theft& theft) {
    const std::string what = theft.Type == ThiefType::Animal && theft.Target
                                 ? "an animal of '" + theft.Target->GetGameObject()->Name() + "'"
                                 : std::string("the checkout's money");
    Log::Info("ThiefSchedule: a thief would come for " + what + "; thieves are not built yet");
    return nullptr;
}
