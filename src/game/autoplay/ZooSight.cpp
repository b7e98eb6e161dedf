/*
 * Builds a snapshot of the running zoo by scanning scene components. Look finds the keeper first
 * and stops there if there is none; otherwise it fills in the hands, money and guide arrow, then
 * lets one helper each add the offers, the stocks and the loose items to the same ZooSight. The
 * list of sites is fetched once and shared by the helpers that need to know what a container or
 * item belongs to. SpotRunningThief also works alone, for a caller that needs only that answer.
 */
#include "game/autoplay/ZooSight.h"

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/config/SiteConfigs.h"
#include "game/items/Item.h"
#include "game/items/ItemContainer.h"
#include "game/items/PickupableItem.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/player/PlayerController.h"
#include "game/regions/ActionInteractRegion.h"
#include "game/regions/ItemContainerInteractRegion.h"
#include "game/regions/OpenUIRegion.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/sites/ProductionSite.h"
#include "game/sites/Site.h"
#include "game/sites/TransformationSite.h"
#include "game/sites/TrashBinSite.h"
#include "game/staff/StaffSite.h"
#include "game/staff/TemporaryHireStaffRegion.h"
#include "game/tutorial/GuideManager.h"
#include "game/ui/GUIManager.h"
#include "game/ui/UIPanel.h"
#include "game/world/GameplayInterfaces.h"
#include "game/zoo/ZooSite.h"

// A null region, or one without an object, counts as not shown.
bool IsShown(const InteractRegion* region) {
    const GameObject* object = region ? region->GetGameObject() : nullptr;
    return object && object->ActiveInHierarchy();
}

namespace {

// What the keeper holds: the kind of its items (Any when they are mixed) and how many.
void ReadHands(const PlayerController& keeper, ItemType& kind, int& count, int& capacity) {
    // The outputs are set before the early return, so a keeper without hands reads as holding
    // nothing with no capacity.
    kind = ItemType::Any;
    count = 0;
    capacity = 0;
    const ItemContainer* hands = keeper.Hands();
    if (!hands) return;
    count = hands->Count();
    capacity = hands->Capacity();
    // Mixed hands read as Any: whatever they hold is of no single use.
    for (int i = 0; i < count; ++i) {
        Item* item = nullptr;
        // Slots that cannot be read or hold no item are passed over; they still count in `count`,
        // which comes from the container.
        if (!hands->GetItemAt(i, item) || !item) continue;
        if (i == 0) {
            kind = item->Type();
        } else if (item->Type() != kind) {
            // One item that differs settles it: two of one kind followed by another kind give Any,
            // and the rest need not be read.
            kind = ItemType::Any;
            return;
        }
    }
}

// The price of the cheapest next hire in the zone's bought staff rooms, as their panel shows it.
std::optional<int> CheapestHire(const World& world) {
    std::optional<int> cheapest;
    for (const StaffSite* room : world.FindObjectsOfType<StaffSite>()) {
        const StaffSiteConfig* config = room->SiteConfig();
        const Faunel::Data::StaffSiteStateData* state = room->StaffStateData();
        // A room that is not unlocked has no hire to sell, so it must not set the lowest price.
        if (!config || !state || !state->SiteUnlockState.Unlocked) continue;
        const int count = state->StaffCount;
        // The number already hired is also the index of the next hire's cost: with 2 hired, the
        // price is StaffHireCosts[2], the third entry. Both the staff limit and the length of the
        // cost list are checked, so a short list ends the hiring instead of being read past its
        // end.
        if (count < 0 || count >= config->MaxStaffCount ||
            count >= static_cast<int>(config->StaffHireCosts.size()))
            continue;
        const int price = config->StaffHireCosts[static_cast<size_t>(count)];
        if (!cheapest || price < *cheapest) cheapest = price;
    }
    return cheapest;
}

// Collects offers in passes: priced unlock regions, temporary hires, panel spots, and last the
// remaining action rings. The last pass takes whatever ring the earlier ones did not claim, so a
// new kind of ring with its own conditions needs a pass before it that records its ring.
void LookAtOffers(const World& world, ZooSight& sight) {
    for (UnlockInteractRegion* region : world.FindObjectsOfType<UnlockInteractRegion>()) {
        // Regions without a money price are left out, since an offer here is weighed by what it
        // costs.
        if (region->PriceInMoney() <= 0) continue;
        sight.Offers.push_back(
            {region, region->GetTransform()->Position(), region->PriceInMoney(), false});
    }
    // A hire ring shows "hired" rather than its offer while the worker is out: nothing to take.
    std::set<const InteractRegion*> hireRings;
    for (TemporaryHireStaffRegion* hire : world.FindObjectsOfType<TemporaryHireStaffRegion>()) {
        ActionInteractRegion* ring = hire->ActionRegion();
        if (!ring) continue;
        // Recorded before the test below, so a ring that is not on offer is also kept out of the
        // last pass, which would otherwise list it as a free hold.
        hireRings.insert(ring);
        if (hire->IsOnOffer() && IsShown(ring))
            sight.Offers.push_back({ring, ring->GetTransform()->Position(), 0, true});
    }
    // The panel spots open a panel rather than sell anything themselves; the staff panel's is
    // worth the walk when a hire there is within reach (the keeper's upgrades have their button
    // on the screen).
    for (OpenUIRegion* spot : world.FindObjectsOfType<OpenUIRegion>()) {
        ActionInteractRegion* ring = spot->ActionRegion();
        if (!ring) continue;
        // The set holds panel rings too, not only hire rings. Each is recorded even when it gives
        // no offer, so the last pass cannot add a closed or unaffordable panel as a hold with
        // price 0.
        hireRings.insert(ring);
        // Only the staff panel becomes an offer, and only while some room has a next hire to
        // price. Unlike the other hold rings, this one carries a price: that of the cheapest hire.
        if (dynamic_cast<OpenStaffUIRegion*>(spot) && spot->IsOpen() && IsShown(ring))
            if (const std::optional<int> price = CheapestHire(world))
                sight.Offers.push_back({ring, ring->GetTransform()->Position(), *price, true});
    }
    for (ActionInteractRegion* region : world.FindObjectsOfType<ActionInteractRegion>())
        if (hireRings.count(region) == 0)
            sight.Offers.push_back({region, region->GetTransform()->Position(), 0, true});
}

// What the working sites are is read off the registry's list of them (the map a person has
// in mind); scanning the whole scene for each kind would cost a scan per kind.
void LookAtStocks(const World& world, const std::vector<Site*>& sites, ZooSight& sight) {
    // Works in two steps: the sites first say what their containers are for, keyed by container
    // pointer, and then each interact region is matched to its container through these maps. A
    // region tells where to stand but not whether its container is a trough or a trash bin.
    std::map<const ItemContainer*, ZooSight::StockRole> roles;
    std::map<const ItemContainer*, int> animals;
    std::map<const ItemContainer*, ItemType> makes;
    for (Site* site : sites) {
        if (auto* zoo = dynamic_cast<ZooSite*>(site)) {
            if (const ItemContainer* trough = zoo->FoodContainer()) {
                roles[trough] = ZooSight::StockRole::Trough;
                animals[trough] = zoo->AnimalCount();
            }
            if (const ItemContainer* poo = zoo->PooContainer())
                roles[poo] = ZooSight::StockRole::Poo;
        } else if (auto* bin = dynamic_cast<TrashBinSite*>(site)) {
            if (const ItemContainer* trash = bin->TrashContainer())
                roles[trash] = ZooSight::StockRole::Trash;
        } else if (auto* machine = dynamic_cast<TransformationSite*>(site)) {
            // InputContainer returns null past the last input, which ends the loop. Each input of
            // a machine is mapped to the same product.
            for (size_t i = 0; const ItemContainer* input = machine->InputContainer(i); ++i)
                makes[input] = machine->ItemType();
        }
    }

    for (ItemContainerInteractRegion* region :
         world.FindObjectsOfType<ItemContainerInteractRegion>()) {
        ItemContainer* container = region->ItemContainer();
        // A region whose container is missing or switched off has nothing to exchange, so it gives
        // no stock.
        if (!container || !container->ContainerEnabled) continue;
        ZooSight::Stock stock;
        stock.Container = container;
        stock.Position = region->GetTransform()->Position();
        stock.Kind = container->ItemType;
        stock.Count = container->Count();
        stock.Capacity = container->Capacity();
        // The order of these tests matters. What a site says about its container comes before the
        // container's own type; otherwise a trough of type Sink would be listed as a plain Intake,
        // without its animal count. Likewise money is tested before Source, so that a pile of
        // money is not taken for a Supply.
        if (auto it = roles.find(container); it != roles.end()) {
            stock.Role = it->second;
            if (auto a = animals.find(container); a != animals.end()) stock.Animals = a->second;
        } else if (auto m = makes.find(container); m != makes.end()) {
            stock.Role = ZooSight::StockRole::Intake;
            stock.Makes = m->second;
        } else if (container->ItemType == ItemType::Money) {
            stock.Role = ZooSight::StockRole::MoneyPile;
        } else if (container->Type == ContainerType::Source) {
            stock.Role = ZooSight::StockRole::Supply;
        } else if (container->Type == ContainerType::Sink) {
            stock.Role = ZooSight::StockRole::Intake;
        } else {
            // A container with no role from a site that is neither money, Source nor Sink is left
            // out, as there is no known way to use it.
            continue;
        }
        sight.Stocks.push_back(stock);
    }
}

// Loose goods lie in the plots and runs that grow them.
void LookAtLooseItems(const std::vector<Site*>& sites, ZooSight& sight) {
    // One buffer serves all the sites. It is emptied before each search so that items of the
    // previous site are not listed twice.
    std::vector<PickupableItem*> items;
    for (Site* site : sites) {
        // Only production sites are searched, so loose items under other kinds of site do not
        // appear in the snapshot.
        if (!dynamic_cast<ProductionSite*>(site)) continue;
        items.clear();
        site->GetGameObject()->GetComponentsInChildren(items);
        for (PickupableItem* item : items)
            if (item->IsPickupable())
                sight.LooseItems.push_back({item, item->GetTransform()->Position(), item->Type()});
    }
}

}  // namespace

// Returns the first catchable thief in the order the world lists them, not the nearest to the
// keeper. A thief that is not catchable at the moment is ignored.
std::optional<ZooSight::Runner> ZooSight::SpotRunningThief(const World& world) {
    for (Faunel::Thief::ThiefController* thief :
         world.FindObjectsOfType<Faunel::Thief::ThiefController>())
        if (thief->IsCatchable()) return Runner{thief, thief->GetTransform()->Position()};
    return std::nullopt;
}

ZooSight ZooSight::Look(const World& world) {
    ZooSight sight;
    IGameplayManager* manager = IGameplayManager::Instance();
    auto* keeper = manager ? dynamic_cast<PlayerController*>(manager->Player()) : nullptr;
    // Without a keeper the snapshot goes back with its defaults, so callers should test Keeper
    // before using the other fields.
    if (!keeper) return sight;
    sight.Keeper = keeper;
    sight.KeeperPosition = keeper->GetTransform()->Position();
    ReadHands(*keeper, sight.Held, sight.HeldCount, sight.HandCapacity);
    // Money stays 0 when no gameplay data is loaded.
    if (const Faunel::Data::GameplayData* data = manager->Data()) sight.Money = data->Money;
    // The arrow's position and object are set together, and only while it is active in the scene;
    // a hidden arrow leaves both empty.
    if (const auto* guide = dynamic_cast<const GuideManager*>(manager->GuideManager()))
        if (GameObject* arrow = guide->targetIndicatorObject.Get())
            if (arrow->ActiveInHierarchy()) {
                sight.Arrow = arrow->GetTransform()->Position();
                sight.ArrowObject = arrow;
            }
    const std::vector<Site*> sites = manager->Sites();
    LookAtOffers(world, sight);
    LookAtStocks(world, sites, sight);
    LookAtLooseItems(sites, sight);
    sight.RunningThief = SpotRunningThief(world);
    return sight;
}
