/*
 * Turns one look at the zoo into a plan, a queue of walks and stands that AutoPlayer works from
 * the front. NextChore tries the chore builders in a fixed order and returns the first plan one of
 * them can fill, or a short wait. Targets come from the ZooSight snapshot, and PlaceMemory rules
 * some of them out, though not a thief or the wait. The steps outlive that snapshot, so their
 * lambdas capture copies and Refs and read the live objects whenever AutoPlayer calls them.
 */
#include "game/autoplay/Chores.h"

#include <algorithm>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/items/ItemContainer.h"
#include "game/items/PickupableItem.h"
#include "game/persistence/GameplayData.h"
#include "game/player/PlayerController.h"
#include "game/regions/HoldInteractRegion.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/world/GameplayInterfaces.h"

// Entries are appended without merging, so a place noted twice stays avoided until the later of
// its two times.
void PlaceMemory::Avoid(const glm::vec3& place, double until) { entries.push_back({place, until}); }

bool PlaceMemory::Avoided(const glm::vec3& place, double now) const {
    for (const Entry& entry : entries) {
        const glm::vec2 apart(entry.Place.x - place.x, entry.Place.z - place.z);
        // Compares squared ground distance, so height is ignored and anything less than one unit
        // away counts as the same place. An entry at x 3, z 4 covers x 3.6, z 4.6 (0.72) but not x
        // 4, z 4 (exactly 1).
        if (entry.Until > now && glm::dot(apart, apart) < 1.0f) return true;
    }
    return false;
}

void PlaceMemory::Forget(double now) {
    // Uses the exact opposite of the time test in Avoided, so dropping entries here cannot change
    // an answer for the same moment; it only keeps the list short.
    std::erase_if(entries, [now](const Entry& entry) { return entry.Until <= now; });
}

namespace {

using Role = ZooSight::StockRole;
using Stock = ZooSight::Stock;

float Distance(const glm::vec3& a, const glm::vec3& b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// The usable stock nearest the keeper among those `wanted` accepts.
template <class Wanted>
const Stock* Nearest(const ZooSight& sight, const PlaceMemory& memory, double now, Wanted wanted) {
    // The result points into the snapshot's own stocks. Use it while building a plan, but copy
    // what a step needs, because the step runs after the snapshot is gone.
    const Stock* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (const Stock& stock : sight.Stocks) {
        if (!wanted(stock) || memory.Avoided(stock.Position, now)) continue;
        const float distance = Distance(stock.Position, sight.KeeperPosition);
        if (distance < bestDistance) {
            best = &stock;
            bestDistance = distance;
        }
    }
    return best;
}

// Reads the live balance rather than the snapshot's, so a stand can notice money being paid or
// taken while it runs.
int MoneyNow() {
    const IGameplayManager* manager = IGameplayManager::Instance();
    const Faunel::Data::GameplayData* data = manager ? manager->Data() : nullptr;
    return data ? data->Money : 0;
}

ChoreStep WalkTo(const glm::vec3& point) {
    ChoreStep step;
    step.Type = ChoreStep::Kind::Walk;
    step.Goal = [point] { return point; };
    return step;
}

// AutoPlayer leaves a stand when done returns true, when progress has kept the same value for
// patience seconds, or after limit seconds in total. All three simply move on to the next step;
// none of them abandons the plan.
ChoreStep Stand(std::function<bool()> done, std::function<float()> progress, float patience,
                float limit) {
    ChoreStep step;
    step.Type = ChoreStep::Kind::Stand;
    step.Done = std::move(done);
    step.Progress = std::move(progress);
    step.Patience = patience;
    step.Limit = limit;
    return step;
}

int HandCount(const Ref<PlayerController>& keeper) {
    const PlayerController* player = keeper.Get();
    const ItemContainer* hands = player ? player->Hands() : nullptr;
    return hands ? hands->Count() : 0;
}

bool HandsFull(const Ref<PlayerController>& keeper) {
    const PlayerController* player = keeper.Get();
    const ItemContainer* hands = player ? player->Hands() : nullptr;
    // Missing hands count as full here but as holding nothing in HandCount. Either way a stand
    // that waits on them ends at once instead of running to its limit.
    return !hands || hands->IsFull();
}

int CountOf(const Ref<ItemContainer>& container) {
    const ItemContainer* c = container.Get();
    // A container that has gone reads as empty, which ends the stands that wait for it to run out.
    return c ? c->Count() : 0;
}

// Stand on a region until the hands have taken what they can from it.
void TakeFrom(ChorePlan& plan, const Stock& stock, const Ref<PlayerController>& keeper) {
    plan.Steps.push_back(WalkTo(stock.Position));
    Ref<ItemContainer> container = stock.Container;
    // The number of items in hand is the progress, so the stand lasts as long as something changes
    // hands at least every two seconds, up to fifteen seconds.
    plan.Steps.push_back(
        Stand([keeper, container] { return HandsFull(keeper) || CountOf(container) == 0; },
              [keeper] { return static_cast<float>(HandCount(keeper)); }, 2.0f, 15.0f));
}

// Stand on a region until the hands have given it what it takes.
void GiveTo(ChorePlan& plan, const Stock& stock, const Ref<PlayerController>& keeper) {
    plan.Steps.push_back(WalkTo(stock.Position));
    Ref<ItemContainer> container = stock.Container;
    plan.Steps.push_back(Stand(
        [keeper, container] {
            const ItemContainer* c = container.Get();
            return HandCount(keeper) == 0 || !c || c->IsFull();
        },
        [keeper] { return static_cast<float>(HandCount(keeper)); }, 1.5f, 15.0f));
}

const Stock* Bin(const ZooSight& sight, const PlaceMemory& memory, double now) {
    return Nearest(sight, memory, now, [](const Stock& s) { return s.Role == Role::Trash; });
}

// The keeper's hands are in the way of a chore that needs them empty or holding `kind`.
bool HandsBlock(const ZooSight& sight, ItemType kind) {
    // Empty hands block nothing, so Held is compared only when there is something in them.
    return !sight.HandsEmpty() && sight.Held != kind;
}

// Appends to the plan it is given, so a caller has to assign the plan's name and place first;
// assigning afterwards would wipe these steps. Without a usable bin it adds nothing and returns
// false.
bool EmptyHands(const ZooSight& sight, const PlaceMemory& memory, double now, ChorePlan& plan) {
    const Stock* bin = Bin(sight, memory, now);
    if (!bin) return false;
    GiveTo(plan, *bin, sight.Keeper);
    return true;
}

// An animal eats `kind` and its trough has room.
bool SomeoneEats(const ZooSight& sight, ItemType kind) {
    // PlaceMemory is not asked here, so food still counts as wanted while its trough is being
    // avoided, and NextChore does not throw it away.
    return std::any_of(sight.Stocks.begin(), sight.Stocks.end(), [kind](const Stock& s) {
        return s.Role == Role::Trough && s.Animals > 0 && s.Kind == kind && !s.IsFull();
    });
}

// The caller must have checked that there is an arrow. The 20 is the rest after the plan:
// AutoPlayer avoids the spot that long once the steps are done, which lets other chores have a
// turn even if the arrow is still there.
ChorePlan FollowArrow(const ZooSight& sight) {
    ChorePlan plan{"follow the arrow", *sight.Arrow, {}, 20.0f};
    // The keeper's height replaces the arrow's, so the path is searched to a point on the keeper's
    // level.
    const glm::vec3 point(sight.Arrow->x, sight.KeeperPosition.y, sight.Arrow->z);
    plan.Steps.push_back(WalkTo(point));
    // The arrow moves on or goes once its thing is done; standing under it a while without
    // anything happening (money paid or taken) means it wants something the player cannot give
    // yet.
    Ref<GameObject> arrow = sight.ArrowObject;
    // Remembers where the arrow was when the plan was made. The test below measures along the
    // ground only, so an arrow moving up and down in place does not count as having moved on.
    const glm::vec3 shown = *sight.Arrow;
    plan.Steps.push_back(Stand(
        [arrow, shown] {
            const GameObject* object = arrow.Get();
            return !object || !object->ActiveInHierarchy() ||
                   Distance(object->GetTransform()->Position(), shown) > 0.5f;
        },
        [] { return static_cast<float>(MoneyNow()); }, 4.0f, 60.0f));
    return plan;
}

bool Buy(const ZooSight& sight, const PlaceMemory& memory, double now, ChorePlan& plan) {
    const ZooSight::Offer* best = nullptr;
    for (const ZooSight::Offer& offer : sight.Offers) {
        if (offer.Price > sight.Money || memory.Avoided(offer.Position, now)) continue;
        // The cheapest affordable offer wins and distance only breaks ties. With 50 in money and
        // offers at 80, 30 and 30, the first is skipped and the nearer of the other two is chosen.
        if (!best || offer.Price < best->Price ||
            (offer.Price == best->Price && Distance(offer.Position, sight.KeeperPosition) <
                                               Distance(best->Position, sight.KeeperPosition)))
            best = &offer;
    }
    if (!best) return false;
    plan = {
        best->IsHold ? "take an offer" : "buy", best->Position, {}, best->IsHold ? 10.0f : 0.0f};
    plan.Steps.push_back(WalkTo(best->Position));
    Ref<InteractRegion> region = best->Region;
    // The stand ends when the region is no longer shown or, for one that takes payment, when
    // nothing is left to pay.
    plan.Steps.push_back(Stand(
        [region] {
            const InteractRegion* shown = region.Get();
            if (!IsShown(shown)) return true;
            const auto* pay = dynamic_cast<const UnlockInteractRegion*>(shown);
            return pay && pay->PriceInMoney() <= 0;
        },
        [region] {
            const InteractRegion* shown = region.Get();
            // Joins two signs of headway in one number: the hold climbing and the remaining price
            // falling both raise it. A price going from 40 to 30 lifts it by 10, which restarts
            // the patience.
            if (const auto* pay = dynamic_cast<const UnlockInteractRegion*>(shown))
                return pay->CurrentHoldPercent() - static_cast<float>(pay->PriceInMoney());
            if (const auto* hold = dynamic_cast<const HoldInteractRegion*>(shown))
                return hold->CurrentHoldPercent();
            return 0.0f;
        },
        2.5f, 30.0f));
    return true;
}

bool CollectMoney(const ZooSight& sight, const PlaceMemory& memory, double now, ChorePlan& plan) {
    const Stock* pile = Nearest(sight, memory, now, [](const Stock& s) {
        return s.Role == Role::MoneyPile && s.Count > 0;
    });
    if (!pile) return false;
    plan = {"collect money", pile->Position, {}, 0.0f};
    plan.Steps.push_back(WalkTo(pile->Position));
    Ref<ItemContainer> container = pile->Container;
    // Progress is what remains in the pile, so the keeper stays while it shrinks and leaves after
    // two seconds without change.
    plan.Steps.push_back(Stand([container] { return CountOf(container) == 0; },
                               [container] { return static_cast<float>(CountOf(container)); }, 2.0f,
                               20.0f));
    return true;
}

bool Clean(const ZooSight& sight, const PlaceMemory& memory, double now, ChorePlan& plan) {
    const bool carryingPoo = !sight.HandsEmpty() && sight.Held == ItemType::Poo;
    // Hands already full of poo cannot take more, so the search is skipped and the plan goes
    // straight to the bin.
    const Stock* poo = sight.HandsFull() && carryingPoo
                           ? nullptr
                           : Nearest(sight, memory, now, [](const Stock& s) {
                                 return s.Role == Role::Poo && s.Count > 0;
                             });
    const Stock* bin = Bin(sight, memory, now);
    if (!bin || (!poo && !carryingPoo)) return false;
    // Place is what AutoPlayer avoids if a walk in this plan is given up, whichever of its steps
    // failed.
    plan = {"clean", poo ? poo->Position : bin->Position, {}, 0.0f};
    if (poo) {
        // Holding something else means two trips to the bin: one to free the hands, then one with
        // the poo.
        if (HandsBlock(sight, ItemType::Poo)) GiveTo(plan, *bin, sight.Keeper);
        TakeFrom(plan, *poo, sight.Keeper);
    }
    GiveTo(plan, *bin, sight.Keeper);
    return true;
}

bool Feed(const ZooSight& sight, const PlaceMemory& memory, double now, ChorePlan& plan) {
    // Food in hand tops up a trough that eats it; otherwise a trough that has run dry is filled.
    const bool handFood = !sight.HandsEmpty() && SomeoneEats(sight, sight.Held);
    const Stock* trough = Nearest(sight, memory, now, [&](const Stock& s) {
        if (s.Role != Role::Trough || s.Animals == 0) return false;
        // With empty or unsuitable hands only a completely empty trough qualifies, so no trip to a
        // supply is made for one that is merely part full.
        return handFood ? s.Kind == sight.Held && !s.IsFull() : s.IsEmpty();
    });
    if (!trough) return false;
    const ItemType food = trough->Kind;
    const Stock* supply = nullptr;
    if (!handFood) {
        supply = Nearest(sight, memory, now, [food](const Stock& s) {
            return s.Role == Role::Supply && s.Kind == food && s.Count > 0;
        });
        if (!supply) return false;
    }
    plan = {"feed", trough->Position, {}, 0.0f};
    if (supply) {
        // Returning false here leaves the plan already named and placed. That is harmless to
        // NextChore, because each later builder assigns the whole plan before adding steps.
        if (HandsBlock(sight, food) && !EmptyHands(sight, memory, now, plan)) return false;
        TakeFrom(plan, *supply, sight.Keeper);
    }
    GiveTo(plan, *trough, sight.Keeper);
    return true;
}

bool Gather(const ZooSight& sight, const PlaceMemory& memory, double now, ChorePlan& plan) {
    // Works backwards from the demand: an intake qualifies only if it has room and what it makes
    // is eaten at a trough that has room too. Its Kind is then the raw item to bring.
    const Stock* intake = Nearest(sight, memory, now, [&](const Stock& s) {
        return s.Role == Role::Intake && !s.IsFull() && SomeoneEats(sight, s.Makes);
    });
    if (!intake) return false;
    const ItemType raw = intake->Kind;
    const bool holding = !sight.HandsEmpty() && sight.Held == raw;
    const bool loose = std::any_of(sight.LooseItems.begin(), sight.LooseItems.end(),
                                   [raw](const ZooSight::Loose& l) { return l.Kind == raw; });
    const Stock* supply = Nearest(sight, memory, now, [raw](const Stock& s) {
        return s.Role == Role::Supply && s.Kind == raw && s.Count > 0;
    });
    if (!holding && !loose && !supply) return false;
    plan = {"gather", intake->Position, {}, 0.0f};
    if (!holding && HandsBlock(sight, raw) && !EmptyHands(sight, memory, now, plan)) return false;
    if (!sight.HandsFull() && (loose || supply)) {
        // A stocked supply is preferred, since it stays put; loose items are chased only when
        // there is none.
        if (supply) {
            TakeFrom(plan, *supply, sight.Keeper);
        } else {
            // Chasing what wanders about: the nearest loose one, looked for again as it goes.
            std::vector<ZooSight::Loose> items;
            // The candidates are fixed when the plan is made. Items that turn up later have to
            // wait for the next look.
            for (const ZooSight::Loose& l : sight.LooseItems)
                if (l.Kind == raw) items.push_back(l);
            Ref<PlayerController> keeper = sight.Keeper;
            ChoreStep chase;
            chase.Type = ChoreStep::Kind::Walk;
            chase.Reach = 0.2f;
            // Unlike a stand, a walk that exceeds its limit makes AutoPlayer drop the whole plan
            // and avoid the intake for a while.
            chase.Limit = 20.0f;
            // AutoPlayer asks for the goal again on each frame it walks, so the target can switch
            // to whichever item is now closest. With none left it returns the keeper's own
            // position, a distance of zero, which ends the walk.
            chase.Goal = [items, keeper] {
                const PlayerController* player = keeper.Get();
                const glm::vec3 from = player ? player->GetTransform()->Position() : glm::vec3(0);
                glm::vec3 best = from;
                float bestDistance = std::numeric_limits<float>::max();
                for (const ZooSight::Loose& l : items) {
                    const PickupableItem* item = l.Item.Get();
                    if (!item || !item->IsPickupable()) continue;
                    const glm::vec3 at = item->GetTransform()->Position();
                    if (const float d = Distance(at, from); d < bestDistance) {
                        best = at;
                        bestDistance = d;
                    }
                }
                return best;
            };
            // A chase ends when the hands are full or nothing is left to chase.
            chase.Done = [items, keeper] {
                if (HandsFull(keeper)) return true;
                return std::none_of(items.begin(), items.end(), [](const ZooSight::Loose& l) {
                    const PickupableItem* item = l.Item.Get();
                    return item && item->IsPickupable();
                });
            };
            plan.Steps.push_back(chase);
        }
    }
    GiveTo(plan, *intake, sight.Keeper);
    return true;
}

bool ThrowAway(const ZooSight& sight, const PlaceMemory& memory, double now, ChorePlan& plan) {
    if (sight.HandsEmpty()) return false;
    plan = {"throw away", {}, {}, 0.0f};
    if (!EmptyHands(sight, memory, now, plan)) return false;
    // The bin is chosen inside EmptyHands, so the place is read back from the first step, which is
    // the walk to it.
    plan.Place = plan.Steps.front().Goal();
    return true;
}

ChorePlan Wait(const ZooSight& sight) {
    const Stock* pile = nullptr;
    // There is no early exit, so with several piles the last one in the list is used, whether or
    // not it is near or being avoided.
    for (const Stock& stock : sight.Stocks)
        if (stock.Role == Role::MoneyPile) pile = &stock;
    ChorePlan plan{"wait", pile ? pile->Position : sight.KeeperPosition, {}, 0.0f};
    if (pile) plan.Steps.push_back(WalkTo(pile->Position));
    // Never done and never progressing, this stand runs out of patience after one second, and
    // AutoPlayer then looks at the zoo again.
    plan.Steps.push_back(Stand([] { return false; }, [] { return 0.0f; }, 1.0f, 1.0f));
    return plan;
}

// How far ahead of a running thief the chase aims.
constexpr float LeadSeconds = 0.3f;

// Runs at where the thief will be a moment from now, until it is caught or gone; a chase that
// ends beside a thief still running is taken up again at the next look.
bool CatchThief(const ZooSight& sight, ChorePlan& plan) {
    if (!sight.RunningThief) return false;
    Ref<Faunel::Thief::ThiefController> thief = sight.RunningThief->Thief;
    // AutoPlayer compares the plan's name with this constant to tell that a chase is already under
    // way. Under another name, each glance that spots the thief would restart it.
    plan.Name = CatchThiefChore;
    plan.Place = sight.RunningThief->Position;
    ChoreStep chase;
    chase.Type = ChoreStep::Kind::Walk;
    // The lambda is mutable so that it can keep the last predicted spot. AutoPlayer asks for the
    // goal before it checks Done, so there must be an answer even when the thief has just
    // vanished.
    chase.Goal = [thief, last = plan.Place]() mutable {
        if (const Faunel::Thief::ThiefController* running = thief.Get())
            last = running->SampleFuturePosition(LeadSeconds);
        return last;
    };
    chase.Reach = 0.2f;
    chase.Done = [thief] {
        const Faunel::Thief::ThiefController* running = thief.Get();
        return !running || !running->IsCatchable();
    };
    chase.Limit = 20.0f;
    plan.Steps.push_back(std::move(chase));
    return true;
}

}  // namespace

ChorePlan NextChore(const ZooSight& sight, const PlaceMemory& memory, double now) {
    // A thief comes before everything else and is chased without asking PlaceMemory.
    if (ChorePlan chase; CatchThief(sight, chase)) return chase;
    if (sight.Arrow && !memory.Avoided(*sight.Arrow, now)) return FollowArrow(sight);
    // The builders share this plan, and the order of the calls below is the order of priority.
    ChorePlan plan;
    if (Buy(sight, memory, now, plan)) return plan;
    if (CollectMoney(sight, memory, now, plan)) return plan;
    // Food already in hand goes where it is eaten before the hands are wanted for poo.
    const bool handFood = !sight.HandsEmpty() && SomeoneEats(sight, sight.Held);
    if (handFood && Feed(sight, memory, now, plan)) return plan;
    if (Clean(sight, memory, now, plan)) return plan;
    if (!handFood && Feed(sight, memory, now, plan)) return plan;
    if (Gather(sight, memory, now, plan)) return plan;
    // What is left in the hands feeds nobody now, and would block the next chore.
    if (!handFood && ThrowAway(sight, memory, now, plan)) return plan;
    return Wait(sight);
}
