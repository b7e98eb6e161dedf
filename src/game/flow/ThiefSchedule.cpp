/*
 * Runs an endless routine that waits a random time, holds back while the guide is focusing, then
 * tries one theft. A try first picks what to steal, then makes the matching thief and records it
 * in the registry, whose active thief in turn blocks further tries. A theft that cannot be staged
 * leaves that record null, and the next round tries again.
 */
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
#include "game/thief/AnimalThiefController.h"
#include "game/thief/MoneyThiefController.h"
#include "game/zoo/ZooSite.h"

void ThiefSchedule::Start() {
    if (routine.IsRunning()) return;
    routine = Routines::Start(&registry, Run());
}

Routine ThiefSchedule::Run() {
    for (;;) {
        // Read anew each round, so a changed config counts from the next wait; without one, the
        // defaults of a fresh GameplayConfig give the range.
        const GameplayConfig* config = registry.Config();
        const glm::vec2 pair =
            config ? config->ThiefSpawnDurationMinMax : GameplayConfig().ThiefSpawnDurationMinMax;
        co_await WaitForSeconds(Random::Range(pair.x, pair.y));
        // The guide is fetched again after each pause, as it may have gone or ended its session
        // meanwhile. Nothing is awaited between the last check and the try, so the answer is still
        // fresh when the theft starts.
        for (IFocusGuide* guide = registry.GuideManager(); guide && guide->HasActiveFocusSession();
             guide = registry.GuideManager())
            co_await WaitForSeconds(FocusRetryDelay);
        TrySpawnThief();
    }
}

void ThiefSchedule::TrySpawnThief() {
    const IGameplayPlayer* player = registry.Player();
    // The registry tracks one thief: a second one meanwhile (before the first one's escape
    // run, when thief mode begins) would be forgotten by it.
    if ((player && player->IsInThiefMode()) || *registry.IsPopupShowing || registry.ActiveThief())
        return;
    ++attempts;
    std::optional<Theft> theft = ChooseTheft();
    // Overwritten even when nothing can be stolen or no thief could be made; the attempt has been
    // counted by then.
    registry.CurrentActiveThief = theft ? SpawnThief(*theft) : nullptr;
}

std::optional<ThiefSchedule::Theft> ThiefSchedule::ChooseTheft() const {
    std::vector<ThiefType> order{ThiefType::Money, ThiefType::Animal};
    Random::Shuffle(order);
    // A kind with nothing to steal passes its turn: with the order Animal, Money, no enclosure to
    // rob and 3 items on the pile, the result is a Money theft.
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

// A missing checkout, a site of another type and a checkout without a pile all count as no money.
bool ThiefSchedule::CheckoutHoldsMoney() const {
    const auto* checkout = dynamic_cast<const CheckoutSite*>(registry.CheckoutSite());
    const ItemContainer* pile = checkout ? checkout->MoneyItemContainer() : nullptr;
    return pile && pile->Count() > 0;
}

// Where the thief of `theft` stands as it is made: its agent joins the crowd there, so it has to
// be walkable ground. The thief itself goes to the same point on its first frame.
glm::vec3 ThiefSchedule::StartPoint(const Theft& theft, const ZooSite* zoo) const {
    ::Transform* point = nullptr;
    if (zoo) {
        zoo->GetThiefVisitSlot(point);
    } else if (const auto* checkout = dynamic_cast<const CheckoutSite*>(theft.Target)) {
        point = checkout->CheckoutPoint();
    }
    // Still null when the slot or checkout gave no point; the gate comes next, then the target's
    // own position, and the origin just for a theft without a target.
    if (!point) point = registry.GatePoint();
    if (point) return point->Position();
    return theft.Target ? theft.Target->GetTransform()->Position() : glm::vec3(0.0f);
}

GameObject* ThiefSchedule::SpawnThief(const Theft& theft) {
    const bool forAnimal = theft.Type == ThiefType::Animal;
    const TemplateRef& prefab =
        forAnimal ? registry.AnimalThiefPrefab() : registry.MoneyThiefPrefab();
    const GameObject* original = prefab.Get();
    if (!original) {
        // Slot 0 stands for money and 1 for animals, so each kind is reported once although the
        // routine keeps trying.
        if (!warnedMissingPrefab[forAnimal ? 1 : 0]) {
            warnedMissingPrefab[forAnimal ? 1 : 0] = true;
            Log::Warning(std::string("ThiefSchedule: the registry has no ") +
                         (forAnimal ? "animalThiefPrefab" : "moneyThiefPrefab") +
                         "; no such thief comes");
        }
        return nullptr;
    }
    // Stays null for a money thief, which is how StartPoint knows to look at the checkout instead.
    auto* zoo = forAnimal ? dynamic_cast<ZooSite*>(theft.Target) : nullptr;
    if (forAnimal && !zoo) {
        Log::Warning("ThiefSchedule: an animal thief was sent to something that is no enclosure");
        return nullptr;
    }
    GameObject* thief = GameObject::Instantiate(original, StartPoint(theft, zoo),
                                                glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!thief) return nullptr;
    if (forAnimal) {
        auto* controller = thief->GetComponent<Faunel::Thief::AnimalThiefController>();
        if (!controller) {
            Log::Warning("ThiefSchedule: the animalThiefPrefab '" + original->Name() +
                         "' has no AnimalThiefController; no thief comes");
            // The instance already exists when its controller is looked for, so giving up has to
            // destroy it too.
            Object::Destroy(thief);
            return nullptr;
        }
        controller->Initialize(zoo);
    } else if (!thief->GetComponent<Faunel::Thief::MoneyThiefController>()) {
        Log::Warning("ThiefSchedule: the moneyThiefPrefab '" + original->Name() +
                     "' has no MoneyThiefController; no thief comes");
        Object::Destroy(thief);
        return nullptr;
    }
    return thief;
}
