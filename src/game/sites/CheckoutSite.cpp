/*
 * Turns payments into money bills on a pile and turns that pile back into credit for the player.
 * InitializeConfigAndData supplies the bill record and the unit amount, and Initialize readies the
 * pile; until both are done no money can be laid down. AddMoney then splits an amount and draws
 * its bills through SpawnBill, and CollectMoney empties the pile and credits the sum. Beside this,
 * a subscription to the buff stream switches the income effect on and off and lives until
 * OnDestroy.
 */
#include "game/sites/CheckoutSite.h"

#include <algorithm>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "game/config/GameplayConfig.h"
#include "game/config/SiteConfigs.h"
#include "game/items/MoneyCollection.h"
#include "game/items/MoneyItem.h"
#include "game/items/PoolHelper.h"
#include "game/persistence/GameplayData.h"

const ::SiteConfig* CheckoutSite::Config() const { return checkout->siteConfig; }

::Transform* CheckoutSite::CheckoutPoint() const {
    if (::Transform* point = checkoutPoint.Get()) return point;
    return GetTransform();
}

glm::vec3 CheckoutSite::SpawnPoint() const {
    return CheckoutPoint()->Position() + glm::vec3(0.0f, SpawnHeight, 0.0f);
}

void CheckoutSite::InitializeConfigAndData() {
    IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* config = manager ? manager->Config() : nullptr;
    // Without the configuration moneyItemConfig stays null, which is what makes SpawnBill refuse
    // later, and the unit amount keeps its default of 1.
    if (!config) {
        Log::Error("CheckoutSite: '" + GetGameObject()->Name() +
                   "' found no gameplay configuration; it takes no money");
        return;
    }
    checkout->siteConfig = config->Site.GetCheckoutSiteConfig();
    checkout->moneyItemConfig = config->Item.GetItem(ItemType::Money);
    const ZoneConfig* zone = manager->CurrentZoneConfig();
    const int unit = zone ? zone->MoneyAmountPerUnitItem : 1;
    // A bill worth nothing would fill the pile without ever paying the amount off.
    if (unit < 1)
        Log::Warning("CheckoutSite: the zone's MoneyAmountPerUnitItem is " + std::to_string(unit) +
                     "; bills carry 1 each");
    checkout->moneyAmountPerUnitItem = std::max(unit, 1);
}

void CheckoutSite::PreInitialize() {
    if (!moneyItemContainer)
        Log::Error("CheckoutSite: '" + GetGameObject()->Name() +
                   "' has no moneyItemContainer; visitors cannot pay");
    if (!boundingSphereCenterPoint)
        Log::Warning("CheckoutSite: '" + GetGameObject()->Name() +
                     "' has no boundingSphereCenterPoint; the till itself is tested for view");
    ToggleXIncomeFXVisibility(false);
}

void CheckoutSite::Initialize() {
    Site::Initialize();
    if (ItemContainer* pile = moneyItemContainer.Get())
        pile->Initialize(ContainerType::Source, ItemType::Money);
    IGameplayManager* manager = IGameplayManager::Instance();
    IBuffManager* buffs = manager ? manager->BuffManager() : nullptr;
    if (!buffs) return;
    // The boost stream does not replay: a boost already on shows from the registry's flag.
    ToggleXIncomeFXVisibility(manager->BuffXIncomeState());
    checkout->xIncomeBuffStateSubscription =
        buffs->BuffStateObservable()
            .Where([](const BuffStateChange& change) { return change.Type == BuffType::XIncome; })
            .Subscribe([this](const BuffStateChange& change) {
                ToggleXIncomeFXVisibility(change.Applied);
            });
}

// Works through record, template, pooled copy and MoneyItem component; the first one missing leads
// to null, with the reason in `problem` where it is known. Callers must expect null.
MoneyItem* CheckoutSite::SpawnBill(const glm::vec3& at) {
    std::string problem;
    GameObject* original = nullptr;
    if (!checkout->moneyItemConfig) {
        problem = "no item record for Money";
    } else if (AssetDatabase* assets = AssetDatabase::Current()) {
        original = assets->GetTemplate(checkout->moneyItemConfig->ObjectPrefab, problem);
    } else {
        problem =
            "no asset database to load '" + checkout->moneyItemConfig->ObjectPrefab + "' from";
    }
    GameObject* copy =
        original
            ? PoolHelper::Spawn2(original, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), PoolName::Item)
            : nullptr;
    auto* bill = copy ? copy->GetComponent<MoneyItem>() : nullptr;
    // A copy without a MoneyItem is destroyed here, since the caller only gets null and could not
    // clean it up.
    if (copy && !bill) {
        problem = "the item pool hands out '" + copy->Name() + "', which is not a bill";
        Object::Destroy(copy);
    }
    if (!bill) {
        // Logged once per till, as later payments would otherwise repeat the error.
        if (!checkout->warnedNoBill)
            Log::Error("CheckoutSite: '" + GetGameObject()->Name() + "' cannot make bills: " +
                       (problem.empty() ? "the item pool gave nothing" : problem));
        checkout->warnedNoBill = true;
        return nullptr;
    }
    bill->Initialize(true);
    // Cleared whatever the pooled object held before; AddMoney sets the real value.
    bill->HoldingAmount = 0;
    return bill;
}

// Cuts the amount into bills: 25 at a unit of 10 lays 10, 10 and 5. It stops early when the pile
// is full, when no bill can be made or when the pile refuses one, and whatever is left then is not
// laid.
void CheckoutSite::AddMoney(int amount, const glm::vec3& spawnPoint) {
    ItemContainer* pile = moneyItemContainer.Get();
    if (!pile || !pile->IsInitialized()) {
        Log::Warning("CheckoutSite.AddMoney: '" + GetGameObject()->Name() +
                     "' has no working money pile; " + std::to_string(amount) + " not paid");
        return;
    }
    const int perUnit = checkout->moneyAmountPerUnitItem;
    while (!pile->IsFull() && amount > 0) {
        const int unit = std::min(amount, perUnit);
        MoneyItem* bill = SpawnBill(spawnPoint);
        if (!bill) return;
        bill->HoldingAmount = unit;
        // A refused bill belongs to no pile, so it is destroyed here rather than left in the
        // scene.
        if (!pile->AddItem(bill)) {
            bill->DestroyItem(false);
            return;
        }
        amount -= unit;
    }
}

void CheckoutSite::AddMoney(int amount) { AddMoney(amount, SpawnPoint()); }

int CheckoutSite::CollectMoney(::Transform* collectorTransform) {
    ItemContainer* pile = moneyItemContainer.Get();
    if (!pile) return 0;
    // A null transform tells CollectAll below to skip the flight, so a missing collector is turned
    // away here before it could pass for a till that is off screen.
    if (!collectorTransform) {
        Log::Warning("CheckoutSite.CollectMoney: no collector given; the pile stays");
        return 0;
    }
    // Off screen nobody would see the bills fly, so they are spared the trip.
    const int total =
        MoneyCollection::CollectAll(pile, IsVisibleToCamera() ? collectorTransform : nullptr);
    if (total > 0)
        if (IGameplayManager* manager = IGameplayManager::Instance(); manager && manager->Data())
            manager->Data()->AddMoney(total);
    return total;
}

MoneyItem* CheckoutSite::CreateMoneyItem() { return SpawnBill(SpawnPoint()); }

// Falls back to the till's own position when no centre point is set. With no main camera the
// answer is false, so CollectMoney then skips the flight.
bool CheckoutSite::IsVisibleToCamera() const {
    const ::Transform* center = boundingSphereCenterPoint.Get();
    if (!center) center = GetTransform();
    const Camera* camera = Camera::Main();
    const bool visible =
        camera && camera->IsVisible(BoundingSphere{center->Position(), boundingSphereRadius});
    Log::Info(std::string("Checkout site visible: ") + (visible ? "true" : "false"));
    return visible;
}

void CheckoutSite::ToggleXIncomeFXVisibility(bool visible) {
    if (GameObject* fx = xIncomeFX.Get()) fx->SetActive(visible);
}

void CheckoutSite::OnDestroy() {
    // The buff callback holds a bare `this`, so the subscription has to end with the till, and it
    // does so before the base teardown.
    checkout->xIncomeBuffStateSubscription.Dispose();
    Site::OnDestroy();
}
