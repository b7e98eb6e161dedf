#pragma once

#include <glm/glm.hpp>

#include "engine/rx/Disposable.h"
#include "game/items/ItemContainer.h"
#include "game/sites/Site.h"

class MoneyItem;
struct CheckoutSiteConfig;
struct ItemConfig;

// The till where visitors pay. Their money lies on the till's pile as bills of the zone's unit
// amount until the player or a cashier collects it. It has no record of its own, so it is always
// placed working (`unlockable` false). The income-boost effect shows while the boost is on.
class CheckoutSite final : public Site {
public:
    // Money appears this far above the checkout point.
    static constexpr float SpawnHeight = 1.0f;

    ::SiteType SiteType() const override { return ::SiteType::Checkout; }
    const ::SiteConfig* Config() const override;
    Faunel::Data::SiteStateData* StateData() const override { return nullptr; }
    const CheckoutSiteConfig* SiteConfig() const { return checkout->siteConfig; }

    ItemContainer* MoneyItemContainer() const { return moneyItemContainer.Get(); }
    // Where visitors pay; the till itself when the template has no point.
    ::Transform* CheckoutPoint() const;
    int MoneyAmountPerUnitItem() const { return checkout->moneyAmountPerUnitItem; }

    // Lays `amount` on the pile as bills of at most the unit amount, each flying in from
    // `spawnPoint`. What does not fit once the pile is full is not paid out.
    void AddMoney(int amount, const glm::vec3& spawnPoint);
    // The same from above the checkout point (income paid without a visitor).
    void AddMoney(int amount);
    // Takes the whole pile and credits the player with it at once. While the till is on screen
    // the bills fly to `collectorTransform`; off screen they are simply gone. Returns the amount.
    int CollectMoney(::Transform* collectorTransform);
    // A bill from the pool above the checkout point, on no pile, holding nothing yet.
    MoneyItem* CreateMoneyItem();

    // Whether the main camera sees the till's bounding sphere.
    bool IsVisibleToCamera() const;
    void ToggleXIncomeFXVisibility(bool visible);

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        Site::Describe(a);
        a("moneyItemContainer", moneyItemContainer);
        a("checkoutPoint", checkoutPoint);
        a("xIncomeFX", xIncomeFX);
        a("boundingSphereCenterPoint", boundingSphereCenterPoint);
        a("boundingSphereRadius", boundingSphereRadius);
    }

protected:
    void InitializeConfigAndData() override;
    void PreInitialize() override;
    void Initialize() override;

private:
    MoneyItem* SpawnBill(const glm::vec3& at);
    glm::vec3 SpawnPoint() const;

    Ref<ItemContainer> moneyItemContainer;
    Ref<::Transform> checkoutPoint;
    Ref<GameObject> xIncomeFX;
    Ref<::Transform> boundingSphereCenterPoint;
    float boundingSphereRadius = 2.0f;

    struct Runtime {
        const CheckoutSiteConfig* siteConfig = nullptr;
        const ItemConfig* moneyItemConfig = nullptr;
        int moneyAmountPerUnitItem = 1;
        Rx::Disposable xIncomeBuffStateSubscription;
        bool warnedNoBill = false;
    };
    PerInstance<Runtime> checkout;
};
