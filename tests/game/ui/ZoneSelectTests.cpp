/*
 * Drives the zone selector inside the real game, started by a GameHost on the project's own data
 * directory with a temporary directory beside it. Each test starts on the play screen of a new
 * game, opens or clicks the selector's buttons, and lets frames or seconds pass before it looks at
 * the result. The tests cover the opening and closing layout, the attention dot, the clicks that
 * must be ignored and the travel to a newly unlocked zone. That last test replaces the play
 * screen, so pointers taken in SetUp must not be followed after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/GameplayData.h"
#include "game/startup/GameHost.h"
#include "game/ui/AttentionDot.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/ZoneSelectContainer.h"
#include "support/SourceDir.h"

namespace {

// The zone selector of the shipped play screen, in a new game's carnivore zone.
class ZoneSelectTest : public ::testing::Test {
protected:
    // Starts the game and collects the objects under test. A failed assertion here is fatal, so a
    // test body does not run with null pointers.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // The play screen appears some frames after the start; the loop stops as soon as it exists
        // and gives up after 120 frames.
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        ASSERT_NE(PlayScreen::Instance(), nullptr);
        registry = GameplayManager::Instance();
        ASSERT_NE(registry, nullptr);
        data = registry->Data();
        selector =
            PlayScreen::Instance()->GetGameObject()->GetComponentInChildren<ZoneSelectContainer>();
        ASSERT_NE(selector, nullptr);
        // The plain pointer serves while the screen lives. The Ref can still be asked in TearDown,
        // when the selector may be gone.
        kept = selector;
        for (int zone = 0; zone < 3; ++zone) ASSERT_NE(selector->Entry(zone), nullptr);
        // The listener captures this fixture, so its id is kept for removal before the fixture
        // goes.
        clicks =
            selector->ZoneButtonClicked.AddListener([this](int zone) { clicked.push_back(zone); });
    }
    void TearDown() override {
        // A zone change takes the selector with its screen.
        if (ZoneSelectContainer* still = kept.Get())
            still->ZoneButtonClicked.RemoveListener(clicks);
        app.Quit();
    }
    // Finds a RectTransform by its path under the selector, or null when the node or the component
    // is missing.
    RectTransform* Named(const char* name) {
        Transform* t = selector->GetTransform()->Find(name);
        return t ? t->GetGameObject()->GetComponent<RectTransform>() : nullptr;
    }

    // The order of these three matters: host is built from dir.path, so dir must come first, and
    // members are destroyed in reverse, which takes the host down before the application and the
    // directory.
    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    GameplayManager* registry = nullptr;
    Faunel::Data::GameplayData* data = nullptr;
    ZoneSelectContainer* selector = nullptr;
    Ref<ZoneSelectContainer> kept;
    UIEvent<int>::ListenerId clicks = 0;
    std::vector<int> clicked;
};

TEST_F(ZoneSelectTest, OpensBesideItsButtonWithYouAreHereUnderTheCurrentZoneAndClosesAgain) {
    ASSERT_EQ(registry->ZoneID(), GameplayScene::Carnivore);
    ASSERT_TRUE(data->IsZoneUnlocked(0));
    ASSERT_FALSE(data->IsZoneUnlocked(1));
    // Zone 2 is unlocked and zone 1 left locked, so one pass over the entries meets both looks.
    data->MarkZoneAsUnlocked(2);
    RectTransform* hide = Named("HidePoint");
    RectTransform* marker = Named("YouAreHere");
    RectTransform* text = Named("YouAreHereText");
    ASSERT_TRUE(hide && marker && text);
    auto button = [&](int zone) { return selector->Entry(zone)->RootTransform.Get(); };
    EXPECT_FALSE(selector->IsOpen());
    // Closed means collapsed: the three buttons sit on the hide point at scale zero.
    for (int zone = 0; zone < 3; ++zone) {
        EXPECT_EQ(button(zone)->AnchoredPosition, hide->AnchoredPosition);
        EXPECT_EQ(button(zone)->GetTransform()->LocalScale(), glm::vec3(0.0f));
    }
    EXPECT_FALSE(marker->GetGameObject()->ActiveSelf());

    selector->ZoneSelectButton()->Click();
    EXPECT_TRUE(selector->IsOpen());
    // The extra 0.1 seconds lets the opening animation finish, so the final positions can be
    // compared exactly.
    app.RunFor(selector->OpenDuration() + 0.1);
    for (int zone = 0; zone < 3; ++zone) {
        SCOPED_TRACE(zone);
        EXPECT_EQ(button(zone)->AnchoredPosition,
                  Named(("Place" + std::to_string(zone)).c_str())->AnchoredPosition);
        EXPECT_EQ(button(zone)->GetTransform()->LocalScale(), glm::vec3(1.0f));
        const bool unlocked = zone != 1;
        EXPECT_EQ(selector->Entry(zone)->UnlockedLayer->ActiveSelf(), unlocked);
        EXPECT_EQ(selector->Entry(zone)->LockedLayer->ActiveSelf(), !unlocked);
    }
    // The marker takes its x from the current zone's place, here zone 0, and its y from the shared
    // hover line.
    const glm::vec2 over{Named("Place0")->AnchoredPosition.x,
                         Named("HoverLine")->AnchoredPosition.y};
    EXPECT_TRUE(marker->GetGameObject()->ActiveInHierarchy());
    EXPECT_EQ(marker->AnchoredPosition, over);
    EXPECT_EQ(text->AnchoredPosition,
              over + glm::vec2(ZoneSelectContainer::YouAreHereTextShift, 0));
    EXPECT_FLOAT_EQ(text->GetGameObject()->GetComponent<CanvasGroup>()->Alpha(), 1.0f);

    selector->ZoneSelectButton()->Click();
    EXPECT_FALSE(selector->IsOpen());
    // Checked before another frame runs: the marker must vanish with the click, while the buttons
    // still need the closing time to fold away.
    EXPECT_FALSE(marker->GetGameObject()->ActiveSelf()) << "the marker goes first";
    app.RunFor(selector->OpenDuration() + 0.1);
    for (int zone = 0; zone < 3; ++zone) {
        EXPECT_EQ(button(zone)->AnchoredPosition, hide->AnchoredPosition);
        EXPECT_EQ(button(zone)->GetTransform()->LocalScale(), glm::vec3(0.0f));
    }
}

TEST_F(ZoneSelectTest, TheDotOnTheButtonAnnouncesTheNextZoneBought) {
    Transform* dot = selector->GetTransform()->Find("ToggleButton/AttentionDot");
    ASSERT_NE(dot, nullptr);
    AttentionDot* attention = dot->GetGameObject()->GetComponent<AttentionDot>();
    ASSERT_NE(attention, nullptr);
    EXPECT_FALSE(attention->IsShown());
    // The dot must appear at once on this notice; no frame runs between the call and the check.
    registry->NotifyNextZoneUnlocked();
    EXPECT_TRUE(attention->IsShown());
}

TEST_F(ZoneSelectTest, TheCurrentZoneAndALockedOneDoNothing) {
    ASSERT_FALSE(data->IsZoneUnlocked(1));
    selector->ZoneSelectButton()->Click();
    app.RunFor(selector->OpenDuration() + 0.1);
    // The test player stands in zone 0 and zone 1 is asserted locked above. None of the three
    // clicks may raise ZoneButtonClicked.
    for (int zone : {0, 1, 2}) selector->Entry(zone)->Button->Click();
    EXPECT_TRUE(clicked.empty());
    // Another second gives a wrongly started travel time to show as a changed registry.
    app.RunFor(1.0);
    EXPECT_EQ(GameplayManager::Instance(), registry) << "still in the same zone";
}

TEST_F(ZoneSelectTest, AnotherBoughtZoneTravelsThere) {
    // Unlocked before the selector opens, so the entry is clickable by the time it is shown.
    data->MarkZoneAsUnlocked(1);
    selector->ZoneSelectButton()->Click();
    app.RunFor(selector->OpenDuration() + 0.1);
    selector->Entry(1)->Button->Click();
    // The click is reported at once and just one time, before any travelling has happened.
    EXPECT_EQ(clicked, std::vector<int>{1});
    // During the change there may be no registry or no play screen. The wait ends when both exist
    // and the registry differs from the old one, or after 600 frames.
    for (int i = 0; i < 600; ++i) {
        IGameplayManager* now = IGameplayManager::Instance();
        if (now && now != registry && PlayScreen::Instance()) break;
        app.Frame();
    }
    ASSERT_NE(IGameplayManager::Instance(), nullptr);
    // Zone index 1 in the selector is the Herbivore scene.
    EXPECT_EQ(IGameplayManager::Instance()->ZoneID(), GameplayScene::Herbivore);
}

}  // namespace
