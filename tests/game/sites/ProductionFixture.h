/*
 * Builds a small running game for production site tests: an in-memory store, silent audio, a
 * configuration with six production records, the guide and the gameplay manager. SetUp puts these
 * in place before each test. A test then adjusts a record through RecordOf or Bought, calls Place
 * to wake a site over it, and advances the game by frames. Fields that a scene file would normally
 * fill are written by SetField while the object is still inactive. The store, the audio and the
 * configuration are reached through global state, so TearDown detaches them again.
 */
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioBackend.h"
#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/camera/VirtualFocusCamera.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/items/ItemContainer.h"
#include "game/items/PickupableItem.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/services/SoundPlayer.h"
#include "game/startup/GameHost.h"
#include "game/tutorial/GuideManager.h"
#include "support/SourceDir.h"

namespace ProductionTest {

// Identifiers of the production records below.
inline constexpr int GrassID = 31;
inline constexpr int SeaweedID = 32;
inline constexpr int ChickenID = 33;
// A copy of the chicken run whose production limit is 0.
inline constexpr int BarrenRunID = 35;
// A copy of the chicken run with a limit of 10 instead of 3.
inline constexpr int CrowdedRunID = 36;
// A grass record with 8 priced slots, more than the shipped plot has places for.
inline constexpr int WideFieldID = 37;
// No record is configured under this number, so a lookup with it fails.
inline constexpr int UnknownID = 99;

// Grass grows in 2 s; its first slot is the tutorial's (free), then 100 and 250. Seaweed grows in
// 3 s from a first slot of 40. The run keeps 3 chickens, laying every 4 s (2.5 s upgraded).
inline constexpr float GrassGrow = 2.0f;
inline constexpr float SeaweedGrow = 3.0f;
inline constexpr float LayingInterval = 4.0f;
inline constexpr float UpgradedLayingInterval = 2.5f;

// Sets one described field by name, the way a scene file would.
template <class V>
struct FieldSetter {
    std::string_view Target;
    // Held by reference, so the setter must not outlive the value passed to SetField.
    const V& Value;
    bool Found = false;
    template <class F>
    void operator()(std::string_view name, F& field) {
        // Describe hands over fields of many types and this body is compiled for each of them. The
        // compile-time test drops the assignment where the types do not fit. A field with the
        // right name but an unsuitable type is therefore left alone and Found stays false.
        if constexpr (std::is_assignable_v<F&, const V&>) {
            if (name == Target) {
                field = Value;
                Found = true;
            }
        }
    }
};

// Returns false when no field has that name or its type cannot take the value. Check the result,
// as nothing else reports a renamed field.
template <class C, class V>
bool SetField(C& component, std::string_view name, const V& value) {
    FieldSetter<V> setter{name, value};
    component.Describe(setter);
    return setter.Found;
}

// A gameplay scene with the world registry, its guide, the shipped templates and the production
// records above; sites are built from their shipped templates as a zone scene places them.
class Scene : public ::testing::Test {
protected:
    Application app;
    MemoryKeyValueStore store;
    NullAudioBackend audio;
    std::unique_ptr<AssetDatabase> assets;
    GameplayManager* manager = nullptr;
    GuideManager* guide = nullptr;
    // A deque because sites hold pointers to these elements: adding at the end does not move the
    // existing ones, as a growing vector would.
    std::deque<UniqueGuidRef> identifiers;

    void SetUp() override {
        // Configuration is static, so anything left by an earlier test is dropped before this one
        // assigns its own.
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        Audio::Install(&audio);
        SoundConfig sounds;
        // The clip name is the one ChickenSounds counts, so the two must stay the same.
        sounds.ListSfx = {{TYPE_SOUND::Chicken, "chicken"}};
        SoundPlayer::Instance().Configure(sounds);

        auto database = std::make_shared<ConfigDatabase>();
        database->Gameplay = *PersistenceTest::MakeGameplayConfig();
        Configure(database->Gameplay);
        ConfigManager::Instance()->Assign(database);
        // Component types are registered before templates are loaded, since the templates are
        // built from them.
        RegisterGameComponents();
        assets = std::make_unique<AssetDatabase>(SourceDir() + "/data");

        guide = GameObject::Create("Guide")->AddComponent<GuideManager>();
        GameObject* registry = GameObject::Create("GameplayManager");
        // Kept inactive while the guide reference is set, so that the manager finds it when it
        // wakes. Activating it is also what provides the game data checked below.
        registry->SetActive(false);
        manager = registry->AddComponent<GameplayManager>();
        ASSERT_TRUE(SetField(*manager, "guideManager", Ref<IFocusGuide>(guide)));
        registry->SetActive(true);
        ASSERT_NE(manager->Data(), nullptr);
    }
    void TearDown() override {
        // The installed pointers refer to members of this fixture, so they are cleared before
        // those members are destroyed.
        Audio::Install(nullptr);
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }

    static void Configure(GameplayConfig& config) {
        config.Item.itemConfigs = {{ItemType::Money, "money", "items/Money"},
                                   {ItemType::Grass, "grass", "items/Grass"},
                                   {ItemType::SeaWeed, "seaweed", "items/SeaWeed"},
                                   {ItemType::ChickenMeat, "chicken", "items/ChickenMeat"}};
        auto& sites = config.Site.productionSiteConfigs;
        // Drops the production sites of the shared test configuration, leaving just the records
        // added here.
        sites.clear();
        auto grass = std::make_shared<GrassProductionSiteConfig>();
        grass->ID.Value = SmallGuid(GrassID);
        grass->UnlockCost = 500;
        grass->GrassGrowDuration = GrassGrow;
        grass->MaxSlotCount = 3;
        // One cost per slot, indexed by slot number, so the list is as long as MaxSlotCount. A
        // cost of 0 marks the slot that is granted rather than sold.
        grass->GrassSlotUnlockCosts = {0, 100, 250};
        sites.push_back(grass);
        // A new object copied from the first. Changing the shared pointer's own target would alter
        // the grass record already in the list.
        auto wide = std::make_shared<GrassProductionSiteConfig>(*grass);
        wide->ID.Value = SmallGuid(WideFieldID);
        wide->MaxSlotCount = 8;
        wide->GrassSlotUnlockCosts = {0, 1, 2, 3, 4, 5, 6, 7};
        sites.push_back(wide);
        auto seaweed = std::make_shared<SeaweedProductionSiteConfig>();
        seaweed->ID.Value = SmallGuid(SeaweedID);
        seaweed->UnlockCost = 600;
        seaweed->GrassGrowDuration = SeaweedGrow;
        seaweed->MaxSlotCount = 2;
        seaweed->GrassSlotUnlockCosts = {40, 90};
        sites.push_back(seaweed);
        auto chicken = std::make_shared<ChickenProductionSiteConfig>();
        chicken->ID.Value = SmallGuid(ChickenID);
        chicken->UnlockCost = 700;
        chicken->ProductionLimit = 3;
        chicken->ProductionIntervalUpgradeConfig.SetEntries(
            {{LayingInterval, 0}, {UpgradedLayingInterval, 300}});
        sites.push_back(chicken);
        auto barren = std::make_shared<ChickenProductionSiteConfig>(*chicken);
        barren->ID.Value = SmallGuid(BarrenRunID);
        barren->ProductionLimit = 0;
        sites.push_back(barren);
        auto crowded = std::make_shared<ChickenProductionSiteConfig>(*chicken);
        crowded->ID.Value = SmallGuid(CrowdedRunID);
        crowded->ProductionLimit = 10;
        sites.push_back(crowded);
    }

    Faunel::Data::GameplayData& Data() { return *manager->Data(); }
    void SetMoney(int money) {
        // Cleared first because AddMoney adds to the balance: with 99900 left, asking for 100000
        // would otherwise give 199900.
        Data().Money = 0;
        Data().AddMoney(money);
    }
    // Fails the test if the record is absent or of another type. The reference does not keep the
    // record alive; it relies on the game data holding it.
    template <class Record>
    Record& RecordOf(ItemType itemType, int id) {
        auto state = Data().LoadProductionSiteStateData(itemType, id).second;
        auto* record = dynamic_cast<Record*>(state.get());
        EXPECT_NE(record, nullptr);
        return *record;
    }
    // The record says the site was bought, so it works from its creation.
    template <class Record>
    Record& Bought(ItemType itemType, int id) {
        Record& record = RecordOf<Record>(itemType, id);
        record.SiteUnlockState = Faunel::Data::UnlockState{true, 0};
        return record;
    }

    // The site of a shipped template with the given identifier (none for 0); `prepare` sets more
    // per-instance fields before the site is created.
    template <class S>
    S* Place(const char* templateName, int id, std::function<void(S&)> prepare = {}) {
        // An inactive parent keeps the new site from waking until its fields are set. Activating
        // the stage at the end wakes it, so records must be ready and log captures open before
        // Place is called.
        GameObject* stage = GameObject::Create(std::string("Stage ") + templateName);
        stage->SetActive(false);
        GameObject* object = assets->Instantiate(templateName, stage->GetTransform());
        EXPECT_NE(object, nullptr) << templateName;
        if (!object) return nullptr;
        S* site = object->GetComponent<S>();
        EXPECT_NE(site, nullptr) << templateName;
        if (id != 0) {
            identifiers.emplace_back();
            identifiers.back().Value = SmallGuid(id);
            RecordRef<UniqueGuidRef> identifier;
            identifier.Set("Test." + std::to_string(id), &identifiers.back());
            EXPECT_TRUE(SetField(*site, "identifier", identifier));
        }
        // Runs after the identifier is set, so it can replace that as well.
        if (prepare) prepare(*site);
        stage->SetActive(true);
        return site;
    }

    // A carrier's hands, taking a pickup the way the player's character does.
    ItemContainer* MakeHands() {
        GameObject* object = assets->Instantiate("containers/Hand");
        auto* hands = object->GetComponent<ItemContainer>();
        // Takes any kind of item, up to five, so one pair of hands serves both grass and seaweed.
        hands->Initialize(ContainerType::Both, ItemType::Any, 5);
        return hands;
    }
    static bool Take(ItemContainer* hands, PickupableItem* item) {
        // Refuses before OnPickup is called, so a missing or unripe item, or full hands, leaves
        // everything as it was.
        if (!item || !item->IsPickupable() || hands->IsFull()) return false;
        item->OnPickup();
        return hands->AddItem(item);
    }

    int ChickenSounds() const {
        int count = 0;
        for (const auto& call : audio.calls) count += call.clip == "chicken" ? 1 : 0;
        return count;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.Frame();
    }
    // Assumes 60 frames per second. Adding 0.5 rounds to the nearest frame before the cut to an
    // integer: 0.2 s gives 12.5 and so 12 frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }
};

}  // namespace ProductionTest
