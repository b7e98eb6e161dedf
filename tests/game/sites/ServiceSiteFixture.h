#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/sites/Site.h"
#include "game/sites/StorageSite.h"
#include "game/startup/GameHost.h"
#include "support/FieldSetter.h"
#include "support/SourceDir.h"

namespace ServiceSiteTest {

// Identifiers of the meat shelves in the test configuration; a shelf of grass uses the shared
// test configuration's storage identifier.
inline constexpr int MeatShelfA = 61;
inline constexpr int MeatShelfB = 62;
inline constexpr int MeatShelfC = 63;
inline constexpr int MoneyPerBill = 100;

using ::SetField;

// A gameplay scene of zone 0 with the shipped templates and items: the world registry over an
// in-memory store, bills worth MoneyPerBill, three meat shelves that need no progress, and a
// main camera looking down at the origin from the zone camera's angle.
class Scene : public ::testing::Test {
protected:
    Application app;
    MemoryKeyValueStore store;
    std::unique_ptr<AssetDatabase> assets;
    GameplayManager* manager = nullptr;
    Camera* camera = nullptr;
    std::deque<UniqueGuidRef> identifiers;

    void SetUp() override {
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        auto database = std::make_shared<ConfigDatabase>();
        GameplayConfig& config = database->Gameplay = *PersistenceTest::MakeGameplayConfig();
        config.ZoneConfigs[0].MoneyAmountPerUnitItem = MoneyPerBill;
        for (auto [type, prefab] :
             {std::pair{ItemType::Money, "items/Money"},
              std::pair{ItemType::RedMeat, "items/RedMeat"},
              std::pair{ItemType::Grass, "items/Grass"}, std::pair{ItemType::Poo, "items/Poo"}})
            config.Item.itemConfigs.push_back({type, "", prefab});
        for (int id : {MeatShelfA, MeatShelfB, MeatShelfC}) {
            StorageSiteConfig shelf;
            shelf.ID.Value = SmallGuid(id);
            shelf.ItemType = ItemType::RedMeat;
            shelf.UnlockCost = 40;
            config.Site.storageSiteConfigs.push_back(shelf);
        }
        Configure(config);
        ConfigManager::Instance()->Assign(database);
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(SourceDir() + "/data");

        if (MakesRegistry()) {
            GameObject* registry = GameObject::Create("GameplayManager");
            registry->SetActive(false);
            manager = registry->AddComponent<GameplayManager>();
            ConfigureRegistry(*manager);
            registry->SetActive(true);
            ASSERT_NE(manager->Data(), nullptr);
        }

        GameObject* eye = GameObject::Create("Main Camera");
        eye->SetTag("MainCamera");
        eye->GetTransform()->SetPosition({-14, 20, -14});
        eye->GetTransform()->SetEulerAngles({45, 45, 0});
        camera = eye->AddComponent<Camera>();
        camera->OrthographicSize = 9.0f;
    }
    void TearDown() override {
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    // Hooks for a suite's own configuration and registry fields, before either wakes up. A suite
    // whose scene file brings the registry makes none here.
    virtual void Configure(GameplayConfig&) {}
    virtual void ConfigureRegistry(GameplayManager&) {}
    virtual bool MakesRegistry() const { return true; }

    Faunel::Data::GameplayData& Data() { return *manager->Data(); }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.Frame();
    }
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    const UniqueGuidRef* Identifier(int value) {
        identifiers.push_back(UniqueGuidRef{});
        identifiers.back().Value = SmallGuid(value);
        return &identifiers.back();
    }

    // A copy of a shipped site template at `position`; `configure(site)` runs before the site
    // wakes up, as a scene's per-instance fields would.
    template <class T, class F>
    T* Place(std::string_view templateName, glm::vec3 position, F&& configure) {
        GameObject* holder = GameObject::Create("Holder");
        holder->SetActive(false);
        GameObject* object = assets->Instantiate(templateName, holder->GetTransform());
        EXPECT_NE(object, nullptr) << templateName;
        if (!object) return nullptr;
        object->GetTransform()->SetPosition(position);
        T* site = object->GetComponent<T>();
        EXPECT_NE(site, nullptr) << templateName;
        if (site) configure(*site);
        holder->SetActive(true);
        return site;
    }
    template <class T>
    T* Place(std::string_view templateName, glm::vec3 position = glm::vec3(0.0f)) {
        return Place<T>(templateName, position, [](T&) {});
    }

    // A shelf of the shipped template with identifier `id`, whose record says it is unlocked
    // (working from creation) or still locked (its unlock region waiting for payment).
    StorageSite* PlaceShelf(int id, glm::vec3 position, bool unlocked,
                            ItemType food = ItemType::RedMeat) {
        return Place<StorageSite>("sites/MeatShelf", position, [&](StorageSite& shelf) {
            RecordRef<UniqueGuidRef> identifier;
            identifier.Set("shelf", Identifier(id));
            SetField(shelf, "identifier", identifier);
            SetField(shelf, "itemType", food);
            auto state = Data().LoadStorageSiteStateData(food, id).second;
            ASSERT_NE(state, nullptr);
            state->SiteUnlockState.Unlocked = unlocked;
        });
    }
};

}  // namespace ServiceSiteTest
