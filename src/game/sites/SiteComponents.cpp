/*
 * Hands the site classes and the pieces placed beside them, such as the lock sign, unlock
 * animations, plants, chicken and delivery truck, to the component registry in one call that takes
 * their types as template arguments.
 */
#include "game/sites/SiteComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/ChickenMeatProductionSite.h"
#include "game/sites/ChickenTransformationSite.h"
#include "game/sites/DeliveryTruck.h"
#include "game/sites/DeliveryTruckConfig.h"
#include "game/sites/FishingSite.h"
#include "game/sites/GrassProductionSite.h"
#include "game/sites/GrassTransformationSite.h"
#include "game/sites/LockModel.h"
#include "game/sites/PolymorphChicken.h"
#include "game/sites/PolymorphPlant.h"
#include "game/sites/RegionOverview.h"
#include "game/sites/SeaweedProductionSite.h"
#include "game/sites/SiteUnlockAnimation.h"
#include "game/sites/StorageSite.h"
#include "game/sites/SushiTransformationSite.h"
#include "game/sites/TrashBinSite.h"
#include "game/sites/UnlockableWrapperSite.h"
#include "game/world/GameplayInterfaces.h"

void RegisterSiteComponents() {
    // The list names concrete classes: SiteUnlockAnimation has a pure virtual method and stays
    // out, while its two derived animations stand here. A new site class needs its own entry
    // before templates and scenes can name it.
    ComponentRegistry::Register<UnlockableWrapperSite, LockModel, ExpandRootSiteUnlockAnimation,
                                RisingRootSiteUnlockAnimation, RegionOverview,
                                GrassTransformationSite, SushiTransformationSite,
                                ChickenTransformationSite, FishingSite, GrassProductionSite,
                                SeaweedProductionSite, ChickenMeatProductionSite, PolymorphGrass,
                                PolymorphSeaweed, PolymorphChicken, StorageSite, TrashBinSite,
                                CheckoutSite, DeliveryTruckConfig, DeliveryTruck>();
}
