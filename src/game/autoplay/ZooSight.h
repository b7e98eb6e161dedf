#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/config/ConfigEnums.h"
#include "game/items/ItemContainer.h"
#include "game/items/PickupableItem.h"
#include "game/player/PlayerController.h"
#include "game/regions/InteractRegion.h"
#include "game/thief/ThiefController.h"

class World;

// What a person playing sees on the screen at one moment, read from the scene's components and
// nothing else: where things are, what the price labels say, how full the piles and troughs look,
// what the keeper carries, the money counter and the guide arrow. Taking a look changes nothing.
struct ZooSight {
    // A floor region selling something: a price counting down, or a hold ring (price 0) that
    // grants its offer for standing on it.
    struct Offer {
        Ref<InteractRegion> Region;
        glm::vec3 Position{0.0f};
        int Price = 0;
        bool IsHold = false;
    };
    enum class StockRole { MoneyPile, Poo, Trash, Trough, Supply, Intake };
    // A container the keeper exchanges goods with by standing on its region.
    struct Stock {
        Ref<ItemContainer> Container;
        glm::vec3 Position{0.0f};
        StockRole Role = StockRole::Supply;
        ItemType Kind = ItemType::Any;
        int Count = 0;
        int Capacity = 0;
        // Troughs: the animals that eat from it.
        int Animals = 0;
        // Machine inputs: what the machine makes.
        ItemType Makes = ItemType::Any;
        bool IsEmpty() const { return Count == 0; }
        bool IsFull() const { return Count >= Capacity; }
    };
    // Something lying loose that the keeper takes by walking into it (a chicken, a grass tuft).
    struct Loose {
        Ref<PickupableItem> Item;
        glm::vec3 Position{0.0f};
        ItemType Kind = ItemType::Any;
    };

    // A thief running off with its loot, caught by walking into it.
    struct Runner {
        Ref<Faunel::Thief::ThiefController> Thief;
        glm::vec3 Position{0.0f};
    };

    Ref<PlayerController> Keeper;
    glm::vec3 KeeperPosition{0.0f};
    int Money = 0;
    ItemType Held = ItemType::Any;
    int HeldCount = 0;
    int HandCapacity = 0;
    std::optional<glm::vec3> Arrow;
    Ref<GameObject> ArrowObject;
    std::vector<Offer> Offers;
    std::vector<Stock> Stocks;
    std::vector<Loose> LooseItems;
    std::optional<Runner> RunningThief;

    // One look at the world; `Keeper` stays empty while no gameplay scene with a keeper runs.
    static ZooSight Look(const World& world);
    // A glance for the one thing that cannot wait: a thief on its escape run.
    static std::optional<Runner> SpotRunningThief(const World& world);

    bool HandsEmpty() const { return HeldCount == 0; }
    bool HandsFull() const { return HandCapacity > 0 && HeldCount >= HandCapacity; }
};

// Whether a region is on screen (its object switched on and not going away).
bool IsShown(const InteractRegion* region);
