#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/runtime/Application.h"
#include "engine/rx/Subject.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/sites/Site.h"
#include "support/FieldSetter.h"

// The world registry over an in-memory store and the shared test configuration, with stand-ins
// for the sites, the player, the guide and the application's manager.
namespace RegistryTest {

// A site of any kind, with streams the test drives by hand.
class TestSite final : public Site, public IItemSource {
public:
    ::SiteType Kind = SiteType::FoodStorage;
    ::ItemType Food = ItemType::Grass;
    // Holds the site's record unless `Record` is set. From then on StateData answers with `Record`
    // alone, so the unlocked flag that MakeSite writes here no longer counts and must be set on
    // the other record.
    std::shared_ptr<Faunel::Data::StorageSiteStateData> State =
        std::make_shared<Faunel::Data::StorageSiteStateData>();
    // Stands in for State when a kind needs its own record (an enclosure's, a staff room's).
    std::shared_ptr<Faunel::Data::SiteStateData> Record;
    // A behavior subject keeps its latest value, so a late subscriber still hears the current
    // state, at first Empty. `FeedNeeded` keeps nothing: a notice sent before anyone subscribes is
    // lost.
    Rx::BehaviorSubject<ContainerState> Container{ContainerState::Empty};
    Rx::BehaviorSubject<ContainerState> Poo{ContainerState::Empty};
    Rx::Subject<Rx::Unit> FeedNeeded;
    bool Visitable = true;
    int FreeVisitSlots = 0;
    Ref<::Transform> StopPoint;
    // Not owned; while null, the setup steps go unrecorded.
    std::vector<std::string>* Events = nullptr;
    const SiteConfig* ConfigRecord = nullptr;

    // Unlocked from the start, so a site made without MakeSite counts as bought.
    TestSite() { State->SiteUnlockState.Unlocked = true; }

    ::SiteType SiteType() const override { return Kind; }
    // Null until the test supplies a record, which must outlive the site's use of it.
    const SiteConfig* Config() const override { return ConfigRecord; }
    Faunel::Data::SiteStateData* StateData() const override {
        if (Record) return Record.get();
        return State.get();
    }
    ::ItemType ItemType() const override { return Food; }
    ::ItemContainer* ItemContainer() const override { return nullptr; }
    ::Transform* FetchItemPoint() const override { return GetTransform(); }
    // The test alone decides this state. No container stands behind it, as ItemContainer returns
    // null, so nothing changes the value unless the test pushes a new one.
    Rx::Observable<ContainerState> ContainerStateObservable() const override {
        return Container.AsObservable();
    }
    Rx::Observable<Rx::Unit> FeedStaffNeededObservable() const override {
        return FeedNeeded.AsObservable();
    }
    Rx::Observable<ContainerState> PooContainerStateObservable() const override {
        return Poo.AsObservable();
    }
    bool CanBeVisited() const override { return Visitable; }
    int GetAvailableVisitSlotCount() const override { return FreeVisitSlots; }
    ::Transform* AgentStopPoint() const override { return StopPoint.Get(); }

protected:
    void InitializeConfigAndData() override { Note("config"); }
    void PreInitialize() override { Note("pre"); }
    // The base class runs first and the note follows, so anything recorded during the base step
    // comes before this site's "initialize".
    void Initialize() override {
        Site::Initialize();
        Note("initialize");
    }

private:
    void Note(const char* step) {
        // Entries read "name:step", for example "Shelf:pre" for a site object named Shelf.
        if (Events) Events->push_back(GetGameObject()->Name() + ":" + step);
    }
};

struct TestPlayer final : Component, IGameplayPlayer {
    bool ThiefMode = false;
    bool IsInThiefMode() const override { return ThiefMode; }
    void ToggleThiefMode(bool on) override { ThiefMode = on; }
};

// Keeps the focus requests it is given; `Focusing` is what it answers while asked.
struct TestGuide final : Component, IFocusGuide {
    // Changed only by the test: neither registering a target nor stopping the focus touches it, so
    // a session that ends has to be ended by hand.
    bool Focusing = false;
    std::vector<FocusEntry> Requests;
    int Stops = 0;
    bool HasActiveFocusSession() const override { return Focusing; }
    // Requests stay in the order they came and are never removed, even after a stop.
    void RegisterFocusTarget(FocusEntry entry) override { Requests.push_back(std::move(entry)); }
    void StopCurrentFocus() override { ++Stops; }
    void ShowTargetIndicator(::Transform*) override {}
    void HideTargetIndicator() override {}
};

// Stands in for the application's manager and the panels.
struct TestHost final : Component, IGameplaySession, IGameplayScreens {
    // Handed out by reference, so changes made through User() can be read here directly.
    Faunel::Data::UserData UserDocument;
    Faunel::Data::SettingData SettingDocument;
    // Stands still while frames run; a test moves it forward itself to reach a time limit.
    float PlayTime = 0.0f;
    float ZoneSeconds = 0.0f;
    int UserSaves = 0;
    int PlayScreens = 0;
    bool OfflineIncomeChecked = false;
    std::vector<GameplayScene> LoadedZones;
    std::vector<double> RatingPopupsAt;
    INotificationIcon* Icon = nullptr;
    Faunel::Data::UserData& User() override { return UserDocument; }
    Faunel::Data::SettingData& Settings() override { return SettingDocument; }
    float GameplayScenePlayTime() const override { return PlayTime; }
    float CurrentZoneSeconds() const override { return ZoneSeconds; }
    bool SaveUserData() override {
        // Counts the request and reports success without writing anything to the store.
        ++UserSaves;
        return true;
    }
    bool ClaimOfflineIncomeCheck() override {
        // Only the first claim succeeds: the calls answer true, false, false and so on, until a
        // test resets the flag.
        if (OfflineIncomeChecked) return false;
        OfflineIncomeChecked = true;
        return true;
    }
    void LoadGameplayScene(GameplayScene zone, bool initialLoad) override {
        // A zone change asked for during play must not pass as the initial load; if it does, the
        // test fails but the zone is still recorded. No scene is loaded here.
        EXPECT_FALSE(initialLoad);
        LoadedZones.push_back(zone);
    }
    void ShowPlayScreen() override { ++PlayScreens; }
    // Keeps the unscaled time of each popup, so a test can check the count as well as the moment,
    // whatever the time scale.
    void ShowRatingPopup() override { RatingPopupsAt.push_back(Time::UnscaledSeconds()); }
    INotificationIcon* NotificationIcon() override { return Icon; }
};

// Counts notices of a signal without a value.
struct SignalCount {
    // Declared before the subscription because members are initialised in this order: a stream
    // that fires while being subscribed to already finds the counter at zero.
    int Count = 0;
    Rx::Disposable Subscription;
    // The callback holds `this`, so the object must stay where it was built; a copy would leave
    // the notices going to the original.
    explicit SignalCount(const Rx::Observable<Rx::Unit>& stream)
        : Subscription(stream.Subscribe([this] { ++Count; })) {}
};

class GameplayRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears what an earlier test left before the new store and configuration go in.
        ConfigManager::ResetStaticState();
        Faunel::Data::Database::Install(&store);
        auto database = std::make_shared<ConfigDatabase>();
        database->Gameplay = *PersistenceTest::MakeGameplayConfig();
        // Low levels let a test reach these features in a few steps. They are set before Configure
        // runs, so a suite can still override them.
        database->Gameplay.PopupRatingFirstTimeShowRequiredProgressLevel = 3;
        database->Gameplay.Buff.BuffSpawnProgressLevel = 2;
        Configure(database->Gameplay);
        ConfigManager::Instance()->Assign(database);
        // Points into the database without owning it; after SetUp the fixture holds no share of
        // its own. Tests can use it to adjust the configuration while it is installed.
        config = &database->Gameplay;
    }
    void TearDown() override {
        // The store is a member of the fixture and dies with it, so the database must let go of
        // the pointer first.
        Faunel::Data::Database::Install(nullptr);
        ConfigManager::ResetStaticState();
    }
    // A suite's own configuration, before the registry reads it.
    virtual void Configure(GameplayConfig&) {}

    // Built inactive so that `configure` runs before the creation calls, as scene fields do.
    template <class T, class Configure>
    T* Make(const std::string& name, Configure&& configure) {
        GameObject* object = GameObject::Create(name);
        // Must come before AddComponent: on an active object the creation calls would run at once,
        // with the fields still at their defaults.
        object->SetActive(false);
        T* component = object->AddComponent<T>();
        configure(*component);
        object->SetActive(true);
        return component;
    }
    GameplayManager* Manager(GameplayScene scene = GameplayScene::Carnivore) {
        return Make<GameplayManager>(
            "GameplayManager", [scene](GameplayManager& m) { SetField(m, "sceneID", scene); });
    }
    // The event list is attached before the object wakes, so even the earliest step is recorded.
    TestSite* MakeSite(const std::string& name, SiteType kind, bool unlocked = true) {
        return Make<TestSite>(name, [&](TestSite& site) {
            site.Kind = kind;
            site.State->SiteUnlockState.Unlocked = unlocked;
            site.Events = &events;
        });
    }
    ::Transform* Point(const std::string& name, const glm::vec3& at) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform()->SetPosition(at);
        return object->GetTransform();
    }
    // Each call creates another host, so a test keeps the pointer it got and sets the fields
    // through it.
    TestHost* Host() { return GameObject::Create("Host")->AddComponent<TestHost>(); }
    void Seconds(float seconds) {
        // Rounds to the nearest frame at 60 a second: 0.5 gives 30 frames and 0.05 gives 3, while
        // less than half a frame, or a negative time, runs none.
        for (int i = static_cast<int>(seconds * 60.0f + 0.5f); i > 0; --i) app.Frame();
    }

    Application app;
    MemoryKeyValueStore store;
    GameplayConfig* config = nullptr;
    std::vector<std::string> events;
};

}  // namespace RegistryTest
