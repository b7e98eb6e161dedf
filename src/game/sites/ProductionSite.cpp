/*
 * Gives production sites their shared groundwork: finding the data and identifier their records
 * are loaded by, resolving the template their items are made from, and reporting what is missing.
 * LoadPair feeds the LoadRecords template in the header, which fills the config and state that the
 * accessors hand out. Failures end in a null or false result and an error line, not an exception.
 */
#include "game/sites/ProductionSite.h"

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "game/config/GameplayConfig.h"
#include "game/items/ItemContainer.h"

Rx::Observable<ContainerState> ProductionSite::ContainerStateObservable() const {
    if (::ItemContainer* container = ItemContainer()) return container->ObservableState();
    return {};
}

void ProductionSite::Complain(const std::string& what) const {
    Log::Error(std::string(TypeName()) + ": '" + GetGameObject()->Name() + "' " + what);
}

bool ProductionSite::LoadPair(Faunel::Data::GameplayData*& data, int& id) {
    data = GameplayData();
    // No message here, because GameplayData has already logged the missing state.
    if (!data) return false;
    const UniqueGuidRef* identifier = ID();
    if (!identifier) {
        Complain("has no identifier, so no records; it stays locked");
        return false;
    }
    id = identifier->Value.value;
    return true;
}

GameObject* ProductionSite::ItemTemplate() {
    if (GameObject* found = production->itemTemplate.Get()) return found;
    if (production->itemTemplateLooked) return nullptr;
    // Set before the lookup, so a failure is reported once and later calls return null silently
    // instead of searching again.
    production->itemTemplateLooked = true;
    IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* config = manager ? manager->Config() : nullptr;
    const ItemConfig* item = config ? config->Item.GetItem(itemType) : nullptr;
    if (!item) {
        Complain("has no item configuration for what it yields; nothing grows");
        return nullptr;
    }
    AssetDatabase* assets = AssetDatabase::Current();
    std::string error;
    GameObject* original = assets ? assets->GetTemplate(item->ObjectPrefab, error) : nullptr;
    if (!original) {
        Complain("cannot make its items from the template '" + item->ObjectPrefab +
                 "'; nothing grows" + (error.empty() ? "" : " (" + error + ")"));
        return nullptr;
    }
    production->itemTemplate = original;
    return original;
}
