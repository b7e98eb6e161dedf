/*
 * Looks up a food shelf's records, opens its container as a source and fills it with copies of one
 * item template. The item record has to be in `storage` before a template can be resolved, and the
 * container has to be opened by Initialize before FillStorage adds anything. FillStorage gets its
 * template from ItemTemplate, which loads it on first need and keeps it for later fills.
 */
#include "game/sites/StorageSite.h"

#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/GameplayConfig.h"
#include "game/config/SiteConfigs.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"

const SiteConfig* StorageSite::Config() const { return storage->config; }

Faunel::Data::SiteStateData* StorageSite::StateData() const { return storage->stateData.get(); }

::Transform* StorageSite::FetchItemPoint() const {
    if (::Transform* point = fetchItemPoint.Get()) return point;
    return GetTransform();
}

Rx::Observable<ContainerState> StorageSite::ContainerStateObservable() const {
    const ::ItemContainer* container = itemContainer.Get();
    return container ? container->ObservableState() : Rx::Observable<ContainerState>();
}

void StorageSite::InitializeConfigAndData() {
    Faunel::Data::GameplayData* data = GameplayData();
    if (!data) return;
    const UniqueGuidRef* id = ID();
    // Leaving here keeps config, stateData and itemConfig null, so Config and StateData return
    // null and ItemTemplate has no record to work from.
    if (!id) {
        Log::Error("StorageSite: '" + GetGameObject()->Name() +
                   "' has no identifier, so it has no record to load");
        return;
    }
    auto [config, state] = data->LoadStorageSiteStateData(itemType, id->Value.value);
    storage->config = config;
    storage->stateData = std::move(state);
    if (IGameplayManager* manager = IGameplayManager::Instance(); manager && manager->Config())
        storage->itemConfig = manager->Config()->Item.GetItem(itemType);
}

// Missing references are reported but do not stop the shelf: without a container FillStorage
// returns 0, and without a fetch point FetchItemPoint gives the shelf's own transform.
void StorageSite::PreInitialize() {
    const std::string& name = GetGameObject()->Name();
    if (!itemContainer)
        Log::Error("StorageSite: '" + name + "' has no itemContainer; the shelf holds nothing");
    if (!fetchItemPoint)
        Log::Warning("StorageSite: '" + name +
                     "' has no fetchItemPoint; agents fetch at the shelf itself");
}

void StorageSite::Initialize() {
    Site::Initialize();
    if (::ItemContainer* container = itemContainer.Get())
        container->Initialize(ContainerType::Source, itemType);
}

GameObject* StorageSite::ItemTemplate() {
    // A template found once is reused. A failure is not cached, so the lookup runs again on the
    // next call even after its message was logged.
    if (GameObject* cached = storage->itemTemplate.Get()) return cached;
    GameObject* original = nullptr;
    std::string problem;
    if (!storage->itemConfig) {
        problem = "no item record for " + std::string(EnumToString(itemType));
    } else if (AssetDatabase* assets = AssetDatabase::Current()) {
        original = assets->GetTemplate(storage->itemConfig->ObjectPrefab, problem);
    } else {
        problem = "no asset database to load '" + storage->itemConfig->ObjectPrefab + "' from";
    }
    // Checked before caching, because FillStorage needs an Item on each copy to hand to the
    // container.
    if (original && !original->GetComponent<Item>()) {
        problem = "'" + storage->itemConfig->ObjectPrefab + "' is not an item";
        original = nullptr;
    }
    if (!original) {
        // Once per shelf: every truck would say it again.
        if (!storage->warnedNoTemplate)
            Log::Error("StorageSite: '" + GetGameObject()->Name() +
                       "' cannot make its food: " + problem);
        storage->warnedNoTemplate = true;
        return nullptr;
    }
    storage->itemTemplate = original;
    return original;
}

int StorageSite::FillStorage() {
    ::ItemContainer* container = itemContainer.Get();
    // Still locked: the container starts taking items once the shelf works.
    if (!container || !container->IsInitialized()) return 0;
    // With a capacity of 10 and 7 items in place, 3 copies are made; if the container refuses the
    // third, the result is 2.
    const int missing = container->Capacity() - container->Count();
    if (missing <= 0) return 0;
    GameObject* original = ItemTemplate();
    if (!original) return 0;
    const glm::vec3 at = Transform()->Position();
    // glm takes w first, so this is the identity rotation.
    const glm::quat unrotated(1.0f, 0.0f, 0.0f, 0.0f);
    int added = 0;
    for (int i = 0; i < missing; ++i) {
        GameObject* copy = GameObject::Instantiate(original, at, unrotated);
        Item* item = copy ? copy->GetComponent<Item>() : nullptr;
        if (!item || !container->AddItem(item)) {
            // A copy the container did not take would otherwise be left lying in the scene.
            if (copy) Object::Destroy(copy);
            break;
        }
        ++added;
    }
    return added;
}
