/*
 * Checks the gameplay registry through its whole life: it loads the stored document while being
 * created, takes in sites as they unlock, answers queries about them, turns their state changes
 * into calls for staff, and saves on quit and tear-down. The tests build their scenes in code with
 * the shared fixture's helpers, mostly the manager first and the sites after it, because a site
 * looks for the registry during its own creation. Work that belongs to Start needs a frame, so
 * tests that depend on it run app.Frame() before checking. The small components at the top stand
 * in for the tutorial, the buff manager and the map markers, and record the calls they receive.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "RegistryFixture.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/config/ConfigManager.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/persistence/TestGameplayConfig.h"
#include "game/services/GameServices.h"
#include "game/sites/Site.h"
#include "support/FieldSetter.h"
#include "support/TestServices.h"

using Faunel::Data::Database;
using Faunel::Data::GameplayData;

namespace {

using namespace RegistryTest;

using TestServices::RecordingAnalytics;

struct TestTutorial final : Component, IGameplayTutorial {
    int Initialized = 0;
    void Initialize() override { ++Initialized; }
};

// Writes its calls by name into the list that Events points at, so a test can check their order.
// Events must be set before the manager subscribes or starts the buffs, because it is dereferenced
// without a check.
struct TestBuffs final : Component, IBuffManager {
    Rx::Subject<BuffStateChange> Changes;
    std::vector<std::string>* Events = nullptr;
    Rx::Observable<BuffStateChange> BuffStateObservable() const override {
        Events->push_back("buffs:subscribe");
        return Changes.AsObservable();
    }
    void Initialize() override { Events->push_back("buffs:initialize"); }
    void BeginWork() override { Events->push_back("buffs:begin"); }
};

// Alignment is counted apart from visibility, so a test can tell that showing a marker aligns it
// while hiding it does not.
struct TestMarker final : Component, IMapMarkerEntity {
    bool Visible = false;
    int Aligned = 0;
    void SetVisibility(bool visible) override { Visible = visible; }
    void AlignWithMapView() override { ++Aligned; }
    void SetUnlockedState(bool) override {}
};

TEST_F(GameplayRegistry, CreationLoadsTheStoredDocumentAndInitializesItForTheScene) {
    store.SetString("GameplayData", R"({"_version": 1, "Money": 777, "UnlockProgressLevel": 4})");
    TestHost* host = Host();
    host->UserDocument.CurrentGameplaySceneIndex = GameplayScene::Herbivore;
    // The camera is tagged and turned before the manager exists. No frame runs in this test, so
    // the rotation has to be available without one.
    GameObject* camera = GameObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->GetTransform()->SetEulerAngles({30.0f, 45.0f, 0.0f});
    GameplayManager* manager = Manager(GameplayScene::Herbivore);

    EXPECT_EQ(GameplayManager::Instance(), manager);
    ASSERT_NE(manager->Data(), nullptr);
    EXPECT_TRUE(manager->Data()->IsInitialized());
    EXPECT_EQ(manager->Data()->CurrentZoneIndex(), 1);
    EXPECT_EQ(manager->Data()->Money, 777);
    EXPECT_EQ(manager->Data()->UnlockProgressLevel, 4);
    EXPECT_EQ(manager->Config(), config);
    ASSERT_NE(manager->CurrentZoneConfig(), nullptr);
    EXPECT_EQ(manager->CurrentZoneConfig()->IncomeMultipler, 2);
    EXPECT_EQ(manager->CurrentGameplayScene(), GameplayScene::Herbivore);
    EXPECT_EQ(host->PlayScreens, 1);
    const glm::quat expected = camera->GetTransform()->Rotation();
    // The dot product of two unit quaternions is 1 when they are equal, so this single value
    // compares all four components within a tolerance.
    EXPECT_NEAR(glm::dot(manager->CameraRotation(), expected), 1.0f, 1e-5f);
}

TEST_F(GameplayRegistry, WithoutAStoredDocumentAFreshGameStarts) {
    GameplayManager* manager = Manager();
    ASSERT_NE(manager->Data(), nullptr);
    EXPECT_EQ(manager->Data()->Money, 0);
    EXPECT_EQ(manager->Data()->UnlockProgressLevel, 0);
    // Nothing is written until something asks for a save.
    EXPECT_FALSE(store.HasKey("GameplayData"));
}

TEST_F(GameplayRegistry, SitesRegisterDuringTheirOwnCreationInSceneOrder) {
    GameplayManager* manager = Manager();
    TestSite* first = MakeSite("First", SiteType::FoodStorage);
    TestSite* locked = MakeSite("Locked", SiteType::FoodStorage, false);
    // Without a record there is no unlocked flag to read, so turning the unlockable field off is
    // what lets this bin register.
    TestSite* always = Make<TestSite>("Always", [this](TestSite& site) {
        site.Kind = SiteType::TrashBin;
        site.State = nullptr;  // bins have no record and are placed not unlockable
        site.Events = &events;
        SetField(site, "unlockable", false);
    });
    TestSite* last = MakeSite("Last", SiteType::Zoo);

    EXPECT_EQ(manager->Sites(), (std::vector<Site*>{first, always, last}));
    EXPECT_TRUE(first->IsRegistered());
    EXPECT_FALSE(locked->IsRegistered());
    EXPECT_TRUE(always->IsRegistered());
    // The locked site goes through its config and pre steps but stops short of initialize, while
    // the others go on to it. The sequence also shows that one site finishes its steps before the
    // next is created.
    EXPECT_EQ(events, (std::vector<std::string>{"First:config", "First:pre", "First:initialize",
                                                "Locked:config", "Locked:pre", "Always:config",
                                                "Always:pre", "Always:initialize", "Last:config",
                                                "Last:pre", "Last:initialize"}));
}

TEST_F(GameplayRegistry, ALockedSiteShowsItsLockedViewUntilItUnlocks) {
    GameplayManager* manager = Manager();
    GameObject* working = GameObject::Create("Working");
    GameObject* lockedView = GameObject::Create("LockedView");
    // Both roots start in the opposite state to the one a locked site should show, so the checks
    // below prove that creation switches them.
    lockedView->SetActive(false);
    // A Ref reads as false once its object is destroyed. That is how the test sees later that
    // unlocking removes the locked view instead of just hiding it.
    Ref<GameObject> lockedRef = lockedView;
    TestSite* site = Make<TestSite>("Pen", [&](TestSite& s) {
        s.Kind = SiteType::UnlockableWrapper;
        s.State->SiteUnlockState.Unlocked = false;
        SetField(s, "unlockableRoot", Ref<GameObject>(working));
        SetField(s, "lockedViewRoot", lockedRef);
    });
    EXPECT_FALSE(working->ActiveSelf());
    EXPECT_TRUE(lockedView->ActiveSelf());
    EXPECT_TRUE(manager->Sites().empty());

    int unlockedNotices = 0;
    auto subscription =
        site->State->ObservableOnUnlockedState().Subscribe([&] { ++unlockedNotices; });
    site->TryUnlockAutomatically();
    // The second call finds the site already unlocked and must change nothing, which is why one
    // notice and one list entry are expected below.
    site->TryUnlockAutomatically();
    // The frame gives the pending destruction of the locked view time to take effect before its
    // reference is checked.
    app.Frame();
    EXPECT_TRUE(working->ActiveSelf());
    EXPECT_FALSE(lockedRef);
    EXPECT_EQ(unlockedNotices, 1);
    EXPECT_EQ(manager->Sites(), std::vector<Site*>{site});
}

TEST_F(GameplayRegistry, ASiteCreatedBeforeTheRegistryCannotRegister) {
    Log::Capture capture;
    // With no registry to find, the site logs the problem and stays unregistered. The manager
    // created afterwards does not go back to collect it.
    TestSite* early = MakeSite("Early", SiteType::FoodStorage);
    GameplayManager* manager = Manager();
    EXPECT_FALSE(early->IsRegistered());
    EXPECT_TRUE(manager->Sites().empty());
    EXPECT_TRUE(capture.Contains("no GameplayManager"));
}

TEST_F(GameplayRegistry, RegisteringTwiceKeepsOneEntry) {
    GameplayManager* manager = Manager();
    TestSite* site = MakeSite("Shelf", SiteType::FoodStorage);
    // Capturing begins after the site has registered itself in its own creation, so the one
    // expected line belongs to the repeated call.
    Log::Capture capture;
    manager->RegisterSite(site, false);
    EXPECT_EQ(manager->Sites().size(), 1u);
    EXPECT_EQ(manager->ItemSources().size(), 1u);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

// The expected result of registering one site of a given kind: the sizes of the two special lists,
// whether it becomes the checkout, and whether the registry then reports staff.
struct KindCase {
    const char* name;
    SiteType kind;
    size_t itemSources;
    size_t trashBins;
    bool checkout;
    bool staff;
};

class RegistryByKind : public GameplayRegistry, public ::testing::WithParamInterface<KindCase> {};

TEST_P(RegistryByKind, EachKindLandsInItsLists) {
    const KindCase& c = GetParam();
    GameplayManager* manager = Manager();
    TestSite* site = MakeSite("Site", c.kind);
    EXPECT_EQ(manager->Sites(), std::vector<Site*>{site});
    EXPECT_EQ(manager->ItemSources().size(), c.itemSources);
    EXPECT_EQ(manager->TrashBinSites().size(), c.trashBins);
    // Comparing the two booleans tests both directions: a checkout site must fill the slot, and a
    // site of another kind must not.
    EXPECT_EQ(manager->CheckoutSite() == site, c.checkout);
    EXPECT_EQ(manager->HasStaff(), c.staff);
}

// The last argument turns the name of a case into the end of the test name, such as
// EachKindLandsInItsLists/Fishing, so the names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RegistryByKind,
    ::testing::Values(KindCase{"Production", SiteType::FoodProduction, 1, 0, false, false},
                      KindCase{"Storage", SiteType::FoodStorage, 1, 0, false, false},
                      KindCase{"Transform", SiteType::FoodTransform, 1, 0, false, false},
                      KindCase{"Fishing", SiteType::Fishing, 1, 0, false, false},
                      KindCase{"Zoo", SiteType::Zoo, 0, 0, false, false},
                      KindCase{"TrashBin", SiteType::TrashBin, 0, 1, false, false},
                      KindCase{"Checkout", SiteType::Checkout, 0, 0, true, false},
                      KindCase{"Staff", SiteType::Staff, 0, 0, false, true},
                      KindCase{"Wrapper", SiteType::UnlockableWrapper, 0, 0, false, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(GameplayRegistry, UnregisteringABinRemovesItFromBothLists) {
    GameplayManager* manager = Manager();
    TestSite* bin = MakeSite("Bin", SiteType::TrashBin);
    // A second site stays registered, so the test can tell removing one entry from clearing the
    // whole list.
    TestSite* zoo = MakeSite("Zoo", SiteType::Zoo);
    manager->UnregisterSite(bin);
    EXPECT_EQ(manager->Sites(), std::vector<Site*>{zoo});
    EXPECT_TRUE(manager->TrashBinSites().empty());
    EXPECT_EQ(manager->GetClosestTrashBinSite({0, 0, 0}), nullptr);
}

TEST_F(GameplayRegistry, AnUnlockThatAdvancesProgressRaisesTheLevelOnce) {
    // The entry ties this id to the value 2. Unlocking the site takes the document from level 0 to
    // 3, one past the entry's value rather than one past the old level.
    config->ProgressUnlockConfig.ProgressUnlockEntries.push_back(
        {UniqueGuidRef{SmallGuid(4242), "Shelf"}, ProgressUnlockInfo{2, true}});
    GameplayManager* manager = Manager();
    UniqueGuidRef id{SmallGuid(4242), "Shelf"};
    RecordRef<UniqueGuidRef> ref;
    ref.Set("Shelf", &id);
    // The identifier and the locked flag are set in the setup callback, which runs before the
    // site's creation steps read them.
    auto* shelf = Make<TestSite>("Shelf", [&](TestSite& site) {
        SetField(site, "identifier", ref);
        site.State->SiteUnlockState.Unlocked = false;
    });
    EXPECT_EQ(manager->Data()->UnlockProgressLevel, 0);
    shelf->TryUnlockAutomatically();
    EXPECT_TRUE(shelf->IsRegistered());
    EXPECT_EQ(manager->Data()->UnlockProgressLevel, 3);
    // Saved: the level and the unlock reach the store together.
    ASSERT_TRUE(store.FlushedString("GameplayData"));
    EXPECT_NE(store.FlushedString("GameplayData")->find("\"UnlockProgressLevel\":3"),
              std::string::npos);
}

TEST_F(GameplayRegistry, AnEnclosureUnlockedDuringPlayIsReported) {
    RecordingAnalytics analytics;
    Platform::InstallAnalytics(&analytics);
    GameObject::Create("Services")->AddComponent<GameServices>();
    GameplayManager* manager = Manager();
    app.Frame();
    // Both enclosures borrow this stored configuration, because the event has to name the kind of
    // animal and a bare test site has none to give.
    auto zooRecord = manager->Data()->LoadZooSiteStateData(PersistenceTest::ZooID);
    ASSERT_NE(zooRecord.first, nullptr);
    auto enclosure = [&](const char* name, bool unlocked) {
        return Make<TestSite>(name, [&](TestSite& site) {
            site.Kind = SiteType::Zoo;
            site.ConfigRecord = zooRecord.first;
            site.State->SiteUnlockState.Unlocked = unlocked;
        });
    };
    // An enclosure that is already unlocked when it is created registers without an event; a later
    // unlock is what gets reported.
    enclosure("AtLoad", true);
    TestSite* later = enclosure("Later", false);
    EXPECT_TRUE(analytics.Events.empty());
    later->TryUnlockAutomatically();
    // The recorder is a local object, so it is detached before the assertions. A failing ASSERT
    // returns at once and would otherwise leave the platform pointing at a destroyed recorder.
    Platform::InstallAnalytics(nullptr);

    ASSERT_EQ(analytics.Events.size(), 1u);
    EXPECT_EQ(analytics.Events[0].Name, "Qel__zoo_site_unlocked");
    ASSERT_EQ(analytics.Events[0].Parameters.size(), 2u);
    EXPECT_EQ(analytics.Events[0].Parameters[0].name, "Qel__zoo_site_type");
    EXPECT_EQ(analytics.Events[0].Parameters[0].text, "Lion");
    EXPECT_EQ(analytics.Events[0].Parameters[1].name, "Qel__current_zoo_site_count");
    EXPECT_EQ(analytics.Events[0].Parameters[1].integer, 1);
}

TEST_F(GameplayRegistry, AFoodSourceWakesFeedersOnEachNewNonEmptyState) {
    GameplayManager* manager = Manager();
    SignalCount feed(manager->FeedStaffNeededObservable());
    TestSite* source = MakeSite("Shelf", SiteType::FoodStorage);
    EXPECT_EQ(feed.Count, 0);  // the replayed Empty says nothing
    // A change to another non-empty state counts, even from Normal to Full, while a repeated Full
    // does not. Empty gives no signal, but it makes the next Normal new again, so the count runs
    // 2, 2, 3.
    source->Container.OnNext(ContainerState::Normal);
    source->Container.OnNext(ContainerState::Full);
    EXPECT_EQ(feed.Count, 2);
    source->Container.OnNext(ContainerState::Full);
    EXPECT_EQ(feed.Count, 2);
    source->Container.OnNext(ContainerState::Empty);
    source->Container.OnNext(ContainerState::Normal);
    EXPECT_EQ(feed.Count, 3);
}

TEST_F(GameplayRegistry, AFoodSourceAlreadyStockedAtRegistrationWakesFeedersOnce) {
    GameplayManager* manager = Manager();
    SignalCount feed(manager->FeedStaffNeededObservable());
    // Normal is set before the site is created, so registration sees a stocked container and
    // signals once. The second Normal, sent after Make returns, repeats the same state and adds
    // nothing.
    Make<TestSite>("Plot", [](TestSite& site) {
        site.Kind = SiteType::FoodProduction;
        site.Container.OnNext(ContainerState::Normal);
    })->Container.OnNext(ContainerState::Normal);
    EXPECT_EQ(feed.Count, 1);
}

TEST_F(GameplayRegistry, AnEnclosureWantsACleanerForAnyPooAndAFeederWhenItSaysSo) {
    GameplayManager* manager = Manager();
    SignalCount feed(manager->FeedStaffNeededObservable());
    SignalCount clean(manager->CleanPooStaffNeededObservable());
    TestSite* zoo = MakeSite("Zoo", SiteType::Zoo);
    EXPECT_EQ(clean.Count, 0);
    zoo->Poo.OnNext(ContainerState::Full);
    EXPECT_EQ(clean.Count, 1);
    zoo->Poo.OnNext(ContainerState::Empty);
    EXPECT_EQ(clean.Count, 1);
    // Unlike food states, poo states are not filtered for repeats: two Normals in a row raise the
    // count from 1 to 3. Just the Empty before them is silent.
    zoo->Poo.OnNext(ContainerState::Normal);
    zoo->Poo.OnNext(ContainerState::Normal);
    EXPECT_EQ(clean.Count, 3);
    // An enclosure's food container is not a food source.
    zoo->Container.OnNext(ContainerState::Full);
    EXPECT_EQ(feed.Count, 0);
    // The call for a feeder comes from the enclosure's own signal, so it gets through even though
    // its container state was ignored.
    zoo->FeedNeeded.OnNext();
    EXPECT_EQ(feed.Count, 1);
}

TEST_F(GameplayRegistry, AnEmptyFishContainerWantsAFisher) {
    GameplayManager* manager = Manager();
    SignalCount fisher(manager->FisherStaffNeededObservable());
    SignalCount feed(manager->FeedStaffNeededObservable());
    TestSite* spot = MakeSite("Fishing", SiteType::Fishing);
    EXPECT_EQ(fisher.Count, 1);  // it starts empty
    // One container drives two calls in opposite directions: becoming non-empty wakes the feeders,
    // and becoming empty wakes the fisher.
    spot->Container.OnNext(ContainerState::Normal);
    EXPECT_EQ(fisher.Count, 1);
    EXPECT_EQ(feed.Count, 1);  // fish is food
    spot->Container.OnNext(ContainerState::Empty);
    EXPECT_EQ(fisher.Count, 2);
}

TEST_F(GameplayRegistry, AThiefCallsSecurityAndArmsThePlayer) {
    GameplayManager* manager = Manager();
    SignalCount security(manager->SecurityStaffNeededObservable());
    manager->OnThiefAppear();  // no player yet: only the signal
    EXPECT_EQ(security.Count, 1);

    auto* player = GameObject::Create("Player")->AddComponent<TestPlayer>();
    manager->RegisterPlayer(player);
    EXPECT_EQ(manager->Player(), player);
    // The test assigns the thief itself and does not destroy it, so the empty reference at the end
    // must come from OnThiefDestroyed.
    manager->CurrentActiveThief = GameObject::Create("Thief");
    manager->OnThiefAppear();
    EXPECT_EQ(security.Count, 2);
    EXPECT_TRUE(player->ThiefMode);
    manager->OnThiefDestroyed();
    EXPECT_FALSE(player->ThiefMode);
    EXPECT_FALSE(manager->CurrentActiveThief);
}

TEST_F(GameplayRegistry, TheClosestBinIsMeasuredAtItsStopPointAndTiesGoToTheFirst) {
    GameplayManager* manager = Manager();
    EXPECT_EQ(manager->GetClosestTrashBinSite({0, 0, 0}), nullptr);
    // The stop point is a separate object handed over in the setup callback, which lets a bin's
    // own position differ from the place where distance is measured.
    auto bin = [&](const char* name, glm::vec3 stop) {
        ::Transform* point = Point(std::string(name) + "Stop", stop);
        return Make<TestSite>(name, [&](TestSite& site) {
            site.Kind = SiteType::TrashBin;
            site.StopPoint = point;
        });
    };
    TestSite* east = bin("East", {3, 0, 0});
    TestSite* west = bin("West", {-3, 0, 0});
    TestSite* far = bin("Far", {0, 0, 10});
    // The bins themselves stand elsewhere; only the stop points count.
    far->GetTransform()->SetPosition({0, 0, 0});
    // From the origin East and West are both 3 away, and East wins as the first registered. Far's
    // own body now lies on the origin, so measuring bodies would have picked Far. From x = -1 West
    // is 2 away and East 4; from z = 8 Far is 2 away and the others about 8.5.
    EXPECT_EQ(manager->GetClosestTrashBinSite({0, 0, 0}), east);
    EXPECT_EQ(manager->GetClosestTrashBinSite({-1, 0, 0}), west);
    EXPECT_EQ(manager->GetClosestTrashBinSite({0, 0, 8}), far);
}

TEST_F(GameplayRegistry, ARandomEnclosureIsVisitableAndNotVisitedYet) {
    GameplayManager* manager = Manager();
    TestSite* a = MakeSite("A", SiteType::Zoo);
    TestSite* b = MakeSite("B", SiteType::Zoo);
    TestSite* full = MakeSite("Full", SiteType::Zoo);
    full->Visitable = false;
    MakeSite("Shelf", SiteType::FoodStorage);

    // Counting by site exposes a wrong draw: the full enclosure, the shelf or a null result would
    // add a third key to the map.
    std::map<Site*, int> drawn;
    for (int i = 0; i < 200; ++i) ++drawn[manager->GetRandomUnvisitedZooSite({})];
    EXPECT_EQ(drawn.size(), 2u);
    // A fair draw gives about 100 for each of the two. The bound of 60 lies more than five
    // standard deviations below that, so chance alone practically cannot fail the test.
    EXPECT_GT(drawn[a], 60);
    EXPECT_GT(drawn[b], 60);

    EXPECT_EQ(manager->GetRandomUnvisitedZooSite({a}), b);
    EXPECT_EQ(manager->GetRandomUnvisitedZooSite({a, b}), nullptr);
}

TEST_F(GameplayRegistry, StorageQueriesTellShelvesFromOtherFoodSources) {
    GameplayManager* manager = Manager();
    EXPECT_FALSE(manager->HasStorageSite());
    TestSite* plot = MakeSite("Plot", SiteType::FoodProduction);
    // A production plot is enough for this query, although it is not a shelf that a truck can
    // fill, as the next check shows.
    EXPECT_TRUE(manager->HasStorageSite());
    EXPECT_TRUE(manager->GetTruckFillableStorageSites().empty());
    TestSite* shelf = MakeSite("Shelf", SiteType::FoodStorage);
    TestSite* machine = MakeSite("Machine", SiteType::FoodTransform);
    TestSite* second = MakeSite("Second", SiteType::FoodStorage);
    EXPECT_EQ(manager->GetTruckFillableStorageSites(), (std::vector<IItemSource*>{shelf, second}));
    // The item sources keep the order of registration and hold all four kinds of producer and
    // store, while the truck list picks out the two FoodStorage sites in that same order.
    EXPECT_EQ(manager->ItemSources(), (std::vector<IItemSource*>{plot, shelf, machine, second}));
    EXPECT_TRUE(manager->IsStorageSiteValid(shelf));
    // The enclosure converts to an item source like any other TestSite, but its kind keeps it out
    // of the list. Validity therefore depends on being registered as a source, not on the type of
    // the pointer.
    TestSite* stray = MakeSite("Stray", SiteType::Zoo);
    EXPECT_FALSE(manager->IsStorageSiteValid(stray));
    EXPECT_FALSE(manager->IsStorageSiteValid(nullptr));
}

TEST_F(GameplayRegistry, IdleAndEscapePointsAreDrawnFromTheSceneLists) {
    ::Transform* idleA = Point("IdleA", {1, 0, 0});
    ::Transform* idleB = Point("IdleB", {2, 0, 0});
    ::Transform* animalEscape = Point("AnimalEscape", {9, 0, 9});
    GameplayManager* manager = Make<GameplayManager>("GameplayManager", [&](GameplayManager& m) {
        SetField(m, "agentIdlePoints", std::vector<Ref<::Transform>>{idleA, idleB});
        SetField(m, "animalThiefEscapePoints", std::vector<Ref<::Transform>>{animalEscape});
    });
    std::map<float, int> drawn;
    for (int i = 0; i < 100; ++i) {
        // No idle point has x = -1, so a call that returned true without writing the point would
        // show up as an extra key in the map.
        glm::vec3 point(-1.0f);
        ASSERT_TRUE(manager->GetRandomAgentIdlePoint(point));
        ++drawn[point.x];
    }
    EXPECT_EQ(drawn.size(), 2u);
    // On a map, count gives 0 or 1, so the sum reaches 2 just when both points were drawn.
    EXPECT_EQ(drawn.count(1.0f) + drawn.count(2.0f), 2u);
    EXPECT_EQ(manager->GetRandomThiefEscapePoint(ThiefType::Animal), animalEscape);

    Log::Capture capture;
    // The money list was left empty, and the value 5 below matches neither thief kind used here.
    // Both calls must answer null and log one line.
    EXPECT_EQ(manager->GetRandomThiefEscapePoint(ThiefType::Money), nullptr);
    EXPECT_EQ(manager->GetRandomThiefEscapePoint(static_cast<ThiefType>(5)), nullptr);
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST_F(GameplayRegistry, ASceneWithoutIdlePointsAnswersFalse) {
    GameplayManager* manager = Manager();
    // The value 7 serves as a mark: when there is no idle point, the output argument has to stay
    // as the caller left it.
    glm::vec3 point(7.0f);
    Log::Capture capture;
    EXPECT_FALSE(manager->GetRandomAgentIdlePoint(point));
    EXPECT_EQ(point, glm::vec3(7.0f));
    EXPECT_EQ(capture.Lines().size(), 1u);
}

struct GiftCase {
    const char* name;
    bool hasPlayer;
    bool thiefMode;
    bool hasGuide;
    bool focusing;
    bool expected;
};

class GiftPopup : public GameplayRegistry, public ::testing::WithParamInterface<GiftCase> {};

TEST_P(GiftPopup, WaitsForThievesAndCameraFocus) {
    const GiftCase& c = GetParam();
    // The guide object exists in all cases. Leaving the manager's field unset is what makes a case
    // one without a guide.
    auto* guide = GameObject::Create("Guide")->AddComponent<TestGuide>();
    guide->Focusing = c.focusing;
    GameplayManager* manager = Make<GameplayManager>("GameplayManager", [&](GameplayManager& m) {
        if (c.hasGuide) SetField(m, "guideManager", Ref<IFocusGuide>(guide));
    });
    if (c.hasPlayer) {
        auto* player = GameObject::Create("Player")->AddComponent<TestPlayer>();
        player->ThiefMode = c.thiefMode;
        manager->RegisterPlayer(player);
    }
    EXPECT_EQ(manager->ShouldShowPopupGift(), c.expected);
}

// The two refusals have one cause apiece, the thief in one and the camera in the other, so a
// dropped condition fails its own case. A missing player or guide counts as nothing going on.
INSTANTIATE_TEST_SUITE_P(
    Cases, GiftPopup,
    ::testing::Values(GiftCase{"NothingGoingOn", true, false, true, false, true},
                      GiftCase{"NoPlayerNoGuide", false, false, false, false, true},
                      GiftCase{"ChasingAThief", true, true, true, false, false},
                      GiftCase{"CameraFocusing", true, false, true, true, false}),
    [](const ::testing::TestParamInfo<GiftCase>& info) { return std::string(info.param.name); });

TEST_F(GameplayRegistry, MapMarkersFollowTheMapViewOnlyWhenShown) {
    GameplayManager* manager = Manager();
    auto* kept = GameObject::Create("Kept")->AddComponent<TestMarker>();
    auto* dropped = GameObject::Create("Dropped")->AddComponent<TestMarker>();
    manager->RegisterMapMarkerEntity(kept);
    manager->RegisterMapMarkerEntity(dropped);
    // Registering the same marker again must not add a second entry; otherwise Aligned would be 2
    // after the markers are shown once.
    manager->RegisterMapMarkerEntity(kept);
    manager->UnregisterMapMapMarkerEntity(dropped);
    manager->ToggleMapMarkerEntitiesVisibility(true);
    EXPECT_TRUE(kept->Visible);
    EXPECT_EQ(kept->Aligned, 1);
    EXPECT_FALSE(dropped->Visible);
    // Hiding changes the visibility but leaves the alignment count at 1.
    manager->ToggleMapMarkerEntitiesVisibility(false);
    EXPECT_FALSE(kept->Visible);
    EXPECT_EQ(kept->Aligned, 1);
}

TEST_F(GameplayRegistry, BuffsSetTheirFlagAndRetuneTheState) {
    GameplayManager* manager = Manager();
    const auto visitors = manager->Data()->GetVisitorStateData(VisitorType::Single);
    ASSERT_NE(visitors, nullptr);
    // The speed is read before any buff is applied, so the test can check that the end of the peak
    // hour brings back exactly this value.
    const float normalSpeed = visitors->MovementSpeed;

    manager->OnBuffStateChanged({BuffType::VisitorPeakHour, true});
    EXPECT_TRUE(manager->BuffPeakHourState());
    EXPECT_FLOAT_EQ(visitors->MovementSpeed, config->Visitor.PeakHourMovementSpeed);
    manager->OnBuffStateChanged({BuffType::XIncome, true});
    manager->OnBuffStateChanged({BuffType::StaffSpeedup, true});
    EXPECT_TRUE(manager->BuffXIncomeState());
    EXPECT_TRUE(manager->BuffStaffSpeedupState());

    // Ending one buff must not clear the others: the income and staff flags keep their values
    // until their own change arrives.
    manager->OnBuffStateChanged({BuffType::VisitorPeakHour, false});
    EXPECT_FALSE(manager->BuffPeakHourState());
    EXPECT_FLOAT_EQ(visitors->MovementSpeed, normalSpeed);
    EXPECT_TRUE(manager->BuffXIncomeState());
    manager->OnBuffStateChanged({BuffType::XIncome, false});
    EXPECT_FALSE(manager->BuffXIncomeState());
    EXPECT_TRUE(manager->BuffStaffSpeedupState());
}

TEST_F(GameplayRegistry, BuffsStartWhenTheirLevelIsReachedAndReportThroughTheRegistry) {
    auto* buffs = GameObject::Create("Buffs")->AddComponent<TestBuffs>();
    buffs->Events = &events;
    GameplayManager* manager = Make<GameplayManager>("GameplayManager", [&](GameplayManager& m) {
        SetField(m, "buffManager", Ref<IBuffManager>(buffs));
    });
    // This frame runs the manager's Start while the level is still 0, which is too low for the
    // buffs. From here on it is the change of level that has to start them.
    app.Frame();
    EXPECT_TRUE(events.empty());
    manager->Data()->UpdateUnlockProgress(1);
    EXPECT_TRUE(events.empty());
    manager->Data()->UpdateUnlockProgress(5);
    // The manager subscribes before it initializes, so a change announced during the buffs' start
    // would not be missed.
    EXPECT_EQ(events,
              (std::vector<std::string>{"buffs:subscribe", "buffs:initialize", "buffs:begin"}));
    // A further level must not start the buffs again, so the list stays at the same three entries.
    manager->Data()->UpdateUnlockProgress(6);
    EXPECT_EQ(events.size(), 3u);
    buffs->Changes.OnNext({BuffType::XIncome, true});
    EXPECT_TRUE(manager->BuffXIncomeState());
}

TEST_F(GameplayRegistry, BuffsStartDuringStartWhenTheLevelIsAlreadyPast) {
    // The document is stored before the manager is made, because that is when the manager reads
    // it.
    store.SetString("GameplayData", R"({"_version": 1, "UnlockProgressLevel": 9})");
    auto* buffs = GameObject::Create("Buffs")->AddComponent<TestBuffs>();
    buffs->Events = &events;
    Make<GameplayManager>("GameplayManager", [&](GameplayManager& m) {
        SetField(m, "buffManager", Ref<IBuffManager>(buffs));
    });
    EXPECT_TRUE(events.empty());  // creation does not start anything
    app.Frame();
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(GameplayRegistry, AFinishedTutorialIsRemovedAndAnUnfinishedOneStarts) {
    // Both passes share one application and store, so the end of the loop body has to clear away
    // what the first pass made.
    for (bool finished : {false, true}) {
        SCOPED_TRACE(finished ? "finished" : "unfinished");
        store.SetString("GameplayData", finished ? R"({"_version": 1, "TutorialFinished": true})"
                                                 : R"({"_version": 1})");
        auto* tutorial = GameObject::Create("Tutorial")->AddComponent<TestTutorial>();
        Ref<GameObject> tutorialObject = tutorial->GetGameObject();
        GameplayManager* manager =
            Make<GameplayManager>("GameplayManager", [&](GameplayManager& m) {
                SetField(m, "tutorialManager", Ref<IGameplayTutorial>(tutorial));
            });
        // The second frame gives a destroyed tutorial time to disappear and would also reveal a
        // repeated Initialize.
        app.Frame();
        app.Frame();
        EXPECT_EQ(static_cast<bool>(tutorialObject), !finished);
        // The tutorial pointer is read in the unfinished pass alone, because in the other pass the
        // component is gone along with its object.
        if (!finished) {
            EXPECT_EQ(tutorial->Initialized, 1);
        }
        // The old manager has to be gone before the next pass creates its own. Its tear-down saves
        // its document, which the next pass then replaces through SetString.
        Object::Destroy(manager->GetGameObject());
        if (tutorialObject) Object::Destroy(tutorialObject.Get());
        app.Frame();
    }
}

// The prompt is shown 3 s (unscaled) after the level reaches the threshold, once per
// installation, and never to a player who started the scene at or past it.
struct RatingCase {
    const char* name;
    int startLevel;
    bool ratingDone;
    int reachLevel;
    int expectedPopups;
};

class RatingPrompt : public GameplayRegistry, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(RatingPrompt, IsOfferedOnceAfterTheThresholdIsReached) {
    const RatingCase& c = GetParam();
    store.SetString("GameplayData", R"({"_version": 1, "UnlockProgressLevel": )" +
                                        std::to_string(c.startLevel) + "}");
    TestHost* host = Host();
    host->UserDocument.RatingDone = c.ratingDone;
    GameplayManager* manager = Manager();
    // This frame lets Start run with the stored level before the level moves, so the manager can
    // tell a level reached in play from one the player arrived with.
    app.Frame(0.5f);
    manager->Data()->UpdateUnlockProgress(c.reachLevel);
    const double reachedAt = Time::UnscaledSeconds();
    // Fifty frames of 0.1 s make 5 s, well past the 3 s delay. The level then rises once more and
    // another 5 s pass, which would bring out a second prompt.
    for (int i = 0; i < 50; ++i) app.Frame(0.1f);
    manager->Data()->UpdateUnlockProgress(c.reachLevel + 1);
    for (int i = 0; i < 50; ++i) app.Frame(0.1f);

    ASSERT_EQ(static_cast<int>(host->RatingPopupsAt.size()), c.expectedPopups);
    if (c.expectedPopups == 1) {
        // Time advances in steps of 0.1 s, so the prompt can come up to one frame late; the
        // tolerance of 0.11 allows for that and little more.
        EXPECT_NEAR(host->RatingPopupsAt[0] - reachedAt, 3.0, 0.11);
        EXPECT_TRUE(host->UserDocument.RatingDone);
        EXPECT_EQ(host->UserSaves, 1);
    } else {
        EXPECT_EQ(host->UserSaves, 0);
    }
}

// The threshold here is level 3, and it has to be landed on: going from 1 to 3 brings the prompt,
// while starting at 3 or jumping from 1 to 5 brings none.
INSTANTIATE_TEST_SUITE_P(Cases, RatingPrompt,
                         ::testing::Values(RatingCase{"ReachedInThisScene", 1, false, 3, 1},
                                           RatingCase{"AlreadyRated", 1, true, 3, 0},
                                           RatingCase{"StartedAtTheThreshold", 3, false, 4, 0},
                                           RatingCase{"JumpedPastTheThreshold", 1, false, 5, 0}),
                         [](const ::testing::TestParamInfo<RatingCase>& info) {
                             return std::string(info.param.name);
                         });

// Adds a surface and a floor to build it from. Whether the surface has been built then shows if
// the manager asked for a rebuild.
class RegistryWithNavigation : public GameplayRegistry {
protected:
    void SetUp() override {
        GameplayRegistry::SetUp();
        surface = GameObject::Create("Walkgrid")->AddComponent<NavSurface>();
        GameObject* ground = GameObject::Create("Ground");
        ground->GetTransform()->SetPosition({0, -0.5f, 0});
        ground->AddComponent<NavFloor>()->Size = {20, 1, 20};
    }
    NavSurface* surface = nullptr;
};

TEST_F(RegistryWithNavigation, OnlyASiteUnlockedDuringPlayRebuildsTheSurface) {
    GameplayManager* manager = Make<GameplayManager>("GameplayManager", [&](GameplayManager& m) {
        SetField(m, "walkgridSurface", Ref<NavSurface>(surface));
    });
    MakeSite("LoadedUnlocked", SiteType::FoodStorage);
    EXPECT_FALSE(surface->IsBuilt());
    TestSite* later = MakeSite("Later", SiteType::Zoo, false);
    // No frame has run, so Start cannot have built the surface; the unlock itself must have done
    // it. The site that was unlocked at creation left the surface unbuilt.
    later->TryUnlockAutomatically();
    EXPECT_TRUE(surface->IsBuilt());
    EXPECT_EQ(manager->Sites().size(), 2u);
    EXPECT_TRUE(later->State->SiteUnlockState.Unlocked);
}

TEST_F(RegistryWithNavigation, StartRebuildsTheSurfaceTheSceneHas) {
    // The manager's walkgridSurface field is left unset here, so it has to find the scene's
    // surface by itself when it starts.
    Manager();
    EXPECT_FALSE(surface->IsBuilt());
    app.Frame();
    EXPECT_TRUE(surface->IsBuilt());
}

TEST_F(GameplayRegistry, TurningTheJoystickOffReleasesItAndHidesIt) {
    GameObject* stick = GameObject::Create("Joystick");
    GameplayManager* manager = Make<GameplayManager>("GameplayManager", [&](GameplayManager& m) {
        SetField(m, "joyStickCanvas", Ref<GameObject>(stick));
    });
    // The scene's object and the input's own visibility are separate switches, and the call has to
    // move both together in either direction.
    manager->ToggleJoystickInput(false);
    EXPECT_FALSE(stick->ActiveSelf());
    EXPECT_FALSE(Input::IsJoystickVisible());
    manager->ToggleJoystickInput(true);
    EXPECT_TRUE(stick->ActiveSelf());
    EXPECT_TRUE(Input::IsJoystickVisible());
}

// The shipped zones author no object for the stick: it is the input's own, and it still goes
// (a thief's theft, a fishing start) and comes back.
TEST_F(GameplayRegistry, WithoutAJoystickObjectTheStickIsStillHiddenAndShown) {
    GameplayManager* manager = Manager();
    manager->ToggleJoystickInput(false);
    EXPECT_FALSE(Input::IsJoystickVisible());
    manager->ToggleJoystickInput(true);
    EXPECT_TRUE(Input::IsJoystickVisible());
}

TEST_F(GameplayRegistry, SaveDataWritesTheDocumentAndFlushes) {
    GameplayManager* manager = Manager();
    // Adding money changes the document in memory; nothing reaches the flushed store until
    // SaveData is called.
    manager->Data()->AddMoney(120);
    EXPECT_FALSE(store.FlushedString("GameplayData"));
    manager->SaveData();
    const auto saved = store.FlushedString("GameplayData");
    ASSERT_TRUE(saved);
    GameplayData reread;
    std::string error;
    ASSERT_TRUE(Json::Read(*saved, reread, error)) << error;
    EXPECT_EQ(reread.Money, 120);
}

TEST_F(GameplayRegistry, QuitSavesTheGameplayDocument) {
    GameplayManager* manager = Manager();
    app.Frame();
    manager->Data()->AddMoney(55);
    // Nothing in this test calls SaveData, so the saved money can come just from the quit.
    app.Quit();
    const auto saved = store.FlushedString("GameplayData");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\"Money\":55"), std::string::npos);
}

// The application's manager may be gone before the scene's tear-down, so quitting books the
// current zone's play time itself, measured now rather than at the last zone change.
TEST_F(GameplayRegistry, QuitBooksTheZonesPlayTimeForTheOtherZonesOnce) {
    store.SetString(
        "GameplayData",
        R"({"_version": 1, "zoneUnlockStateBitSet": {"set": 7}, "zoneIdleTimes": [5, 5, 5]})");
    TestHost* host = Host();
    host->PlayTime = 999.0f;  // stale: the length of a zone played before this one
    host->ZoneSeconds = 30.0f;
    GameplayManager* manager = Manager(GameplayScene::Herbivore);
    app.Frame();
    app.Quit();
    // Reads the flushed text afresh on every call. A missing or unreadable document fails the
    // check inside and gives an empty list, so the comparison with the expected times fails as
    // well.
    auto idleTimesSaved = [&] {
        const auto saved = store.FlushedString("GameplayData");
        GameplayData reread;
        std::string error;
        EXPECT_TRUE(saved && Json::Read(*saved, reread, error)) << error;
        return reread.ZoneIdleTimes() ? *reread.ZoneIdleTimes() : std::vector<float>{};
    };
    // The bit set 7 is binary 111, so all three zones are unlocked. Zone 1 is the current one and
    // drops to 0, while the other two go from 5 to 5 + 30 = 35. The stale 999 must not enter the
    // sum.
    EXPECT_EQ(idleTimesSaved(), (std::vector<float>{35, 0, 35}));
    // The tear-down that follows the quit must not book the same play time again, so the saved
    // times have to stay as they were.
    Object::Destroy(manager->GetGameObject());
    app.Frame();
    EXPECT_EQ(idleTimesSaved(), (std::vector<float>{35, 0, 35}));
}

TEST_F(GameplayRegistry, TearDownBooksIdleTimeForTheOtherZonesSavesAndLetsGo) {
    // The next zone is not bought yet: its stream stays open until the tear-down.
    store.SetString(
        "GameplayData",
        R"({"_version": 1, "zoneUnlockStateBitSet": {"set": 3}, "zoneIdleTimes": [5, 5, 5]})");
    TestHost* host = Host();
    // Tear-down books the length the host reports for the zone just played, here 40 s.
    host->PlayTime = 40.0f;
    GameplayManager* manager = Manager(GameplayScene::Herbivore);
    // The stream is fetched while the manager is alive. The completion handler writes -1, so a
    // final count of 0 proves that neither a notice nor a completion arrived.
    Rx::Observable<Rx::Unit> nextZone = manager->NextZoneUnlockedObservable();
    int nextZoneNotices = 0;
    auto subscription =
        nextZone.Subscribe([&] { ++nextZoneNotices; }, [&] { nextZoneNotices = -1; });
    app.Frame();

    Object::Destroy(manager->GetGameObject());
    app.Frame();
    EXPECT_EQ(GameplayManager::Instance(), nullptr);
    const auto saved = store.FlushedString("GameplayData");
    ASSERT_TRUE(saved);
    GameplayData reread;
    std::string error;
    ASSERT_TRUE(Json::Read(*saved, reread, error)) << error;
    ASSERT_TRUE(reread.ZoneIdleTimes());
    // The bit set 3 is binary 011, so zone 2 is still locked. Zone 0 gains the play time, 5 + 40 =
    // 45, the current zone 1 is reset to 0, and the locked zone keeps its 5.
    EXPECT_EQ(*reread.ZoneIdleTimes(), (std::vector<float>{45, 0, 5}));
    // Its streams end without a word to their subscribers.
    EXPECT_EQ(nextZoneNotices, 0);
}

TEST_F(GameplayRegistry, TearDownWithoutTheApplicationManagerStillSaves) {
    store.SetString(
        "GameplayData",
        R"({"_version": 1, "zoneUnlockStateBitSet": {"set": 7}, "zoneIdleTimes": [5, 5, 5]})");
    // No host is created in this test, so there is no play time to book. The save must still
    // happen, with the idle times unchanged.
    GameplayManager* manager = Manager();
    Object::Destroy(manager->GetGameObject());
    app.Frame();
    const auto saved = store.FlushedString("GameplayData");
    ASSERT_TRUE(saved);
    EXPECT_NE(saved->find("\"zoneIdleTimes\":[5.0,5.0,5.0]"), std::string::npos) << *saved;
}

TEST_F(GameplayRegistry, WithoutConfigurationTheRegistryHasNoStateAndSaysSo) {
    // Both the configuration object and the static state are removed, so the manager can find the
    // configuration through neither of them.
    Object::Destroy(ConfigManager::Instance()->GetGameObject());
    ConfigManager::ResetStaticState();
    // Capturing has to begin before the manager is made, because the message is logged during its
    // creation.
    Log::Capture capture;
    GameplayManager* manager = Manager();
    EXPECT_EQ(manager->Data(), nullptr);
    EXPECT_TRUE(capture.Contains("no gameplay configuration"));
    // With no document to write, saving must leave the store untouched rather than put an empty
    // document there.
    manager->SaveData();
    EXPECT_FALSE(store.HasKey("GameplayData"));
}

}  // namespace
