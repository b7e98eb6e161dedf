/*
 * Takes one wrapper site from hidden to available, paid for and working, and checks both the scene
 * objects and the stored record at each stop. The fixture keeps the store apart from the scene
 * built over it, so Start can drop the scene and build another that reads what was stored. Make
 * wires a site under an inactive root and switches it on last; Raise and Pay then push it forward.
 * Record reaches the stored state, which a test may set before Make or read afterwards. Built
 * holds raw pointers, so a test takes a new one after each Start.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/store/SqliteKeyValueStore.h"
#include "game/flow/FlowFixture.h"
#include "game/persistence/SiteStateData.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/sites/LockModel.h"
#include "game/sites/SiteFixture.h"
#include "game/sites/SiteUnlockAnimation.h"
#include "game/sites/UnlockableWrapperSite.h"

// A site's life along the progress graph, on the simplest real site (a wrapper), built as its
// templates are: a locked look with a lock sign, a working look and an unlock region.
namespace {

constexpr int WrapperId = 61;
constexpr int WrapperPrice = 75;  // the test zoo's shared wrapper record

// Raw pointers into the site Make has just built. The locked look is gone a frame after an unlock,
// so Locked and Sign are for use before that.
struct Built {
    UnlockableWrapperSite* Site = nullptr;
    GameObject* Locked = nullptr;
    LockModel* Sign = nullptr;
    GameObject* Working = nullptr;
    UnlockInteractRegion* Region = nullptr;
};

// The defaults give a site that must be unlocked, without camera or animation, so a test names
// just the switch it changes, as in {.CameraFocus = true}.
struct Options {
    bool Unlockable = true;
    bool CameraFocus = false;
    bool ExpandAnimation = false;
};

class SiteLifecycle : public ::testing::Test {
protected:
    void SetUp() override { Start(); }

    // A fresh scene over the same store, as a restart of the game is.
    void Start(int requiredLevel = 2) {
        // The old scene goes first; assignment alone would build the new one while the old one was
        // still alive on the same store.
        scene.reset();
        scene = std::make_unique<SiteTest::Scene>(
            *store, SiteTest::MakeConfig({{WrapperId, requiredLevel, true}}));
    }

    Built Make(const Options& options = {}) {
        Built b;
        GameObject* root = GameObject::Create("Wrapper");
        // Stays inactive until every field is set. The SetActive(true) at the end is what starts
        // the site, with its wiring complete.
        root->SetActive(false);
        b.Locked = GameObject::Create("Locked", root->GetTransform());
        b.Sign =
            GameObject::Create("LockSign", b.Locked->GetTransform())->AddComponent<LockModel>();
        b.Working = GameObject::Create("Working", root->GetTransform());
        // Starts switched off, so finding it active later proves that the site turned it on.
        b.Working->SetActive(false);
        GameObject* region = scene->assets->Instantiate("regions/Unlock");
        region->GetTransform()->SetParent(root->GetTransform());
        b.Region = region->GetComponent<UnlockInteractRegion>();
        b.Site = root->AddComponent<UnlockableWrapperSite>();
        // A member and not a local, so the address given to the reference below is still good
        // after Make returns.
        id.Value = SmallGuid(WrapperId);
        RecordRef<UniqueGuidRef> identifier;
        identifier.Set("Test.Wrapper", &id);
        SetField(*b.Site, "identifier", identifier);
        SetField(*b.Site, "unlockable", options.Unlockable);
        SetField(*b.Site, "unlockableRoot", Ref<GameObject>(b.Working));
        SetField(*b.Site, "lockedViewRoot", Ref<GameObject>(b.Locked));
        SetField(*b.Site, "lockSign", Ref<LockModel>(b.Sign));
        SetField(*b.Site, "unlockInteractRegion", Ref<UnlockInteractRegion>(b.Region));
        SetField(*b.Site, "useCameraFocusWhenProgressUnlocked", options.CameraFocus);
        SetField(*b.Site, "unlockCameraFocusOrthoSize", 7.0f);
        // Added while the root is still inactive and given the same two looks as the site, so the
        // animation is ready before any unlock can happen.
        if (options.ExpandAnimation) {
            auto* animation = root->AddComponent<ExpandRootSiteUnlockAnimation>();
            animation->unlockedViewRoot = b.Working;
            animation->lockedViewRoot = b.Locked;
            SetField(*b.Site, "siteUnlockAnimation", Ref<SiteUnlockAnimation>(animation));
        }
        root->SetActive(true);
        return b;
    }

    // Returns the live state by reference and looks it up on each call, so it follows the current
    // scene after a Start. The pointer is dereferenced unchecked: WrapperId has to be in the
    // scene's configuration.
    Faunel::Data::SiteStateData& Record() {
        return *scene->Data().LoadUnlockableWrapperSiteStateData(WrapperId).second;
    }
    // Asks for the whole hierarchy: a region that is active itself under an inactive parent counts
    // as hidden, and so does a null one.
    static bool Shown(const UnlockInteractRegion* region) {
        return region && region->GetGameObject()->ActiveInHierarchy();
    }
    // Pays with the player's money standing on the region until the price is paid or `seconds`.
    void Pay(Built& b, float seconds) {
        // Entering starts the payment, and the full time passes even if the price is met early.
        // The region is not left here; a test that wants that calls OnExit itself.
        b.Region->OnEnter();
        scene->Seconds(seconds);
    }
    void Raise(int level) { scene->Data().UpdateUnlockProgress(level); }

    // Declared before the scene and so destroyed after it, because the scene is built on a
    // reference to this store. Replacing the store needs scene.reset() first for the same reason.
    std::unique_ptr<IKeyValueStore> store = std::make_unique<MemoryKeyValueStore>();
    std::unique_ptr<SiteTest::Scene> scene;
    UniqueGuidRef id;
};

TEST_F(SiteLifecycle, ASiteThatIsNotUnlockableWorksFromItsCreationWhateverItsRecordSays) {
    Built b = Make({.Unlockable = false});
    EXPECT_TRUE(b.Site->IsRegistered());
    EXPECT_TRUE(b.Working->ActiveSelf());
    EXPECT_EQ(scene->manager->Sites().size(), 1u);
    // The check for the locked look waits a frame, as its removal need not be immediate.
    scene->Frames(1);
    EXPECT_FALSE(b.Site->GetGameObject()->GetTransform()->Find("Locked"));
}

TEST_F(SiteLifecycle, HiddenBelowItsLevelAvailableAtItThenPaidItWorksRaisesTheLevelAndSaves) {
    Built b = Make();
    EXPECT_TRUE(b.Locked->ActiveSelf());
    EXPECT_TRUE(b.Sign->GetGameObject()->ActiveSelf());
    EXPECT_FALSE(b.Working->ActiveSelf());
    EXPECT_FALSE(Shown(b.Region));
    EXPECT_FALSE(b.Site->IsRegistered());

    // Level 2 is exactly what Start asks for by default, so this tests the boundary itself.
    Raise(2);
    ASSERT_TRUE(Shown(b.Region));
    EXPECT_EQ(b.Region->PriceInMoney(), WrapperPrice);

    scene->SetMoney(1000);
    Pay(b, 6.0f);
    EXPECT_TRUE(b.Site->IsRegistered());
    EXPECT_TRUE(b.Working->ActiveSelf());
    EXPECT_TRUE(Record().SiteUnlockState.Unlocked);
    EXPECT_EQ(scene->Data().Money, 1000 - WrapperPrice);
    // The site needed level 2 and its unlock moves the level to 3. This is a target and not a
    // plain increment: a level already at 7 stays at 7.
    EXPECT_EQ(scene->Data().UnlockProgressLevel, 3);
    // The unlock saved the game: the stored document knows.
    const auto saved = dynamic_cast<MemoryKeyValueStore&>(*store).FlushedString("GameplayData");
    ASSERT_TRUE(saved);
    // The search relies on compact JSON, with no space after the colon.
    EXPECT_NE(saved->find("\"Unlocked\":true"), std::string::npos);
    scene->Frames(1);
    EXPECT_FALSE(b.Site->GetGameObject()->GetTransform()->Find("Locked"));
    EXPECT_FALSE(b.Site->GetGameObject()->GetTransform()->Find("Unlock"));
}

TEST_F(SiteLifecycle, ASiteWhoseLevelIsReachedBeforeItsCreationIsAvailableAtOnce) {
    // No level change follows the creation, so the site has to look at the current level as it
    // starts.
    Raise(5);
    Built b = Make();
    EXPECT_TRUE(Shown(b.Region));
    EXPECT_FALSE(b.Site->IsRegistered());
}

TEST_F(SiteLifecycle, AStoredPriceOfNothingUnlocksTheMomentTheRegionShows) {
    // The price in the record takes the place of the configured 75. Reaching the level is still
    // needed, but nobody has to enter the region: the unlock happens inside Raise.
    Record().SiteUnlockState.UnlockPrice = 0;
    Built b = Make();
    EXPECT_FALSE(b.Site->IsRegistered());
    Raise(2);
    EXPECT_TRUE(b.Site->IsRegistered());
    EXPECT_TRUE(Record().SiteUnlockState.Unlocked);
}

TEST_F(SiteLifecycle, UnlockingWhenTheLevelIsAlreadyHigherLeavesTheLevel) {
    Record().SiteUnlockState.UnlockPrice = 0;
    Make();
    Raise(7);
    EXPECT_EQ(scene->Data().UnlockProgressLevel, 7);
}

// The remaining price lives in the site's record, which the unlock region writes at every
// payment; a quit saves it to the SQLite store, and the next start shows what is left.
TEST_F(SiteLifecycle, APartlyPaidSiteKeepsItsRemainingPriceAcrossARestart) {
    FlowFixture::TempDir dir;
    std::string error;
    auto open = [&] {
        std::unique_ptr<IKeyValueStore> file =
            SqliteKeyValueStore::Open(dir.path / "store.sqlite", error);
        EXPECT_TRUE(file) << error;
        return file;
    };
    // Scene first, then store, since the scene refers to the store that the assignment destroys.
    scene.reset();
    store = open();
    Start();
    Raise(2);
    Built b = Make();
    scene->SetMoney(20);  // not enough for the whole price
    Pay(b, 4.0f);
    const int remaining = b.Region->PriceInMoney();
    // 20 of the 75 is paid, so 55 is left, both on the region and in the record.
    EXPECT_EQ(remaining, WrapperPrice - 20);
    EXPECT_EQ(Record().SiteUnlockState.UnlockPrice, remaining);
    b.Region->OnExit();
    scene->app.Quit();

    scene.reset();
    store = open();
    Start();
    Built again = Make();
    ASSERT_TRUE(Shown(again.Region));
    EXPECT_EQ(again.Region->PriceInMoney(), remaining);
    EXPECT_FALSE(again.Site->IsRegistered());
}

TEST_F(SiteLifecycle, TheCameraFocusOnANewlyAvailableSiteIsShownOncePerSave) {
    Built b = Make({.CameraFocus = true});
    Raise(2);
    EXPECT_TRUE(scene->guide->HasActiveFocusSession());
    // The flag is already set while the camera session is still running, not when it ends.
    EXPECT_TRUE(Record().ProgressUnlockAnimationShowed);
    EXPECT_FALSE(Shown(b.Region)) << "the region waits for the camera";
    // The last tenth of a second is slack, so the check does not fall on the very moment the
    // region appears.
    scene->Seconds(1.0f + 1.5f + 0.1f);
    EXPECT_TRUE(Shown(b.Region));
    scene->Seconds(1.0f);
    EXPECT_FALSE(b.Sign->GetGameObject()->ActiveSelf()) << "the lock vanished";
    EXPECT_FALSE(scene->guide->HasActiveFocusSession()) << "the camera was let go";

    // The next start of the game (the flag saved) shows the region straight away.
    scene->manager->SaveData();
    Start();
    Built again = Make({.CameraFocus = true});
    EXPECT_FALSE(scene->guide->HasActiveFocusSession());
    EXPECT_TRUE(Shown(again.Region));
}

TEST_F(SiteLifecycle, AnUnlockAnimationRunsBeforeTheSiteStartsWorking) {
    Record().SiteUnlockState.UnlockPrice = 0;
    Built b = Make({.ExpandAnimation = true});
    Raise(2);
    // The record says unlocked at once, while registration waits for the animation; the two must
    // not be taken for the same moment.
    EXPECT_TRUE(Record().SiteUnlockState.Unlocked);
    EXPECT_FALSE(b.Site->IsRegistered()) << "registered only once the animation ends";
    EXPECT_TRUE(b.Working->ActiveSelf());
    // The scale is sampled at 0.3 s, while still growing, and at 0.9 s, when it has settled at 1.
    scene->Seconds(0.3f);
    EXPECT_LT(b.Working->GetTransform()->LocalScale().x, 1.0f);
    scene->Seconds(0.6f);
    EXPECT_TRUE(b.Site->IsRegistered());
    EXPECT_NEAR(b.Working->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
    EXPECT_EQ(scene->Data().UnlockProgressLevel, 3);
}

TEST_F(SiteLifecycle, AnAutomaticUnlockTakesNoMoneyAndSaves) {
    Built b = Make();
    // Less than the price of 75, and the level is never raised, so the unlock can depend on
    // neither.
    scene->SetMoney(5);
    b.Site->TryUnlockAutomatically();
    EXPECT_TRUE(b.Site->IsRegistered());
    EXPECT_EQ(scene->Data().Money, 5);
    EXPECT_TRUE(Record().SiteUnlockState.Unlocked);
}

TEST_F(SiteLifecycle, AnAutomaticUnlockWithTheCameraHandsBackAFinishThatReleasesIt) {
    Built b = Make();
    int done = 0;
    Site::FinishCallback finish;
    b.Site->TryUnlockAutomaticallyWithAnimation([&](Site::FinishCallback f) {
        // The count would show a callback run twice. Keeping the finish instead of calling it lets
        // the test choose when the camera is released.
        ++done;
        finish = std::move(f);
    });
    EXPECT_TRUE(scene->guide->HasActiveFocusSession());
    // At 1.6 s the site is unlocked but the callback has not come; at 3.2 s it has come exactly
    // once.
    scene->Seconds(1.6f);
    EXPECT_TRUE(b.Site->IsRegistered()) << "unlocked when the camera arrived";
    EXPECT_EQ(done, 0);
    scene->Seconds(1.6f);
    ASSERT_EQ(done, 1);
    ASSERT_TRUE(finish);
    EXPECT_TRUE(scene->guide->HasActiveFocusSession()) << "held until finished";
    finish();
    EXPECT_FALSE(scene->guide->HasActiveFocusSession());
}

TEST_F(SiteLifecycle, AnAutomaticUnlockWithTheCameraOfAWorkingSiteIsDoneAtOnceWithoutACamera) {
    Built b = Make({.Unlockable = false});
    int done = 0;
    // Starts true, so the check below passes only if the callback really delivered an empty
    // finish. No time is run: the answer must come within the call.
    bool hadFinish = true;
    b.Site->TryUnlockAutomaticallyWithAnimation([&](Site::FinishCallback f) {
        ++done;
        hadFinish = static_cast<bool>(f);
    });
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(hadFinish);
    EXPECT_FALSE(scene->guide->HasActiveFocusSession());
}

}  // namespace
