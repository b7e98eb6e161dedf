/*
 * Runs the map popup in the whole game, from the map button to the camera it drives. Opening the
 * popup takes the map camera from the registry, switches it on and shows the markers; closing
 * undoes all three. In between, the scroll view's normalized position is turned into a camera
 * position within the camera's bounds. Some tests call the popup and its scroll view directly,
 * while others send a scripted tap through the input system.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInputSource.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"
#include "game/camera/MapCameraController.h"
#include "game/camera/MapMarkerEntity.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameplayManager.h"
#include "game/persistence/GameplayData.h"
#include "game/sites/Site.h"
#include "game/sites/TrashBinSite.h"
#include "game/startup/GameHost.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupMap.h"
#include "support/SourceDir.h"

namespace {

// The shipped game once the carnivore zone has started.
class MapPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // Waits for the play screen, for at most 120 frames, because the map camera and the
        // markers are looked up only after the zone has started.
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        screen = PlayScreen::Instance();
        ASSERT_NE(screen, nullptr);
        registry = GameplayManager::Instance();
        ASSERT_NE(registry, nullptr);
        map = dynamic_cast<MapCameraController*>(registry->MapCameraController());
        ASSERT_NE(map, nullptr);
        markers = app.GetWorld().FindObjectsOfType<MapMarkerEntity>(true);
        ASSERT_FALSE(markers.empty());
    }
    void TearDown() override { app.Quit(); }

    GameObject* MapCamera() const { return map->MapCameraTransform()->GetGameObject(); }
    // Looks at the whole hierarchy, so a canvas under a switched-off parent counts as hidden too.
    static bool Shown(const MapMarkerEntity* marker) {
        return marker->canvasTransform->GetGameObject()->ActiveInHierarchy();
    }
    // A tap through the pointer on the middle of an element of the interface.
    void Tap(const RectTransform* element) {
        const glm::vec2 size = UIScreen::Size();
        const glm::vec2 centre = element->ScreenRect().Center();
        // The gesture measures height from the opposite edge to ScreenRect, hence the flip. On a
        // 1920 × 1080 screen, a centre at (480, 270) gives (0.25, 0.75).
        const glm::vec2 fraction{centre.x / size.x, 1.0f - centre.y / size.y};
        ScriptedInputSource::Gesture tap;
        // Starts the gesture at the current time, as the clock has already run through the loading
        // in SetUp.
        tap.Time = Time::Seconds();
        // The same start and end point makes this a tap and not a drag.
        tap.From = tap.To = fraction;
        auto source = std::make_unique<ScriptedInputSource>(std::vector<ScriptedInputSource::Key>{},
                                                            std::vector{tap});
        // The script works in fractions, so the source needs the screen size to place them.
        source->SetScreen([] { return UIScreen::Size(); });
        IInputSource* added = Input::AddSource(std::move(source));
        // The press and the release need frames of their own to reach the button; four are enough
        // for both.
        for (int i = 0; i < 4; ++i) app.Frame();
        // Each tap brings its own source, so the old one is taken out before the next.
        Input::RemoveSource(added);
    }

    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    PlayScreen* screen = nullptr;
    GameplayManager* registry = nullptr;
    MapCameraController* map = nullptr;
    std::vector<MapMarkerEntity*> markers;
};

TEST_F(MapPopupTest, OpenShowsEveryMarkerFacingTheMapCameraAndCloseHidesThem) {
    EXPECT_FALSE(MapCamera()->ActiveSelf());
    for (const MapMarkerEntity* m : markers) EXPECT_FALSE(Shown(m)) << m->GetGameObject()->Name();

    PopupMap* popup = PopupMap::Show();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(PopupMap::Instance(), popup);
    EXPECT_EQ(popup->MapCamera(), map);
    EXPECT_TRUE(MapCamera()->ActiveInHierarchy());
    const glm::quat view = map->MapCameraTransform()->Rotation();
    for (const MapMarkerEntity* m : markers) {
        // Names the marker's parent in a failure, since the checks alone do not say which marker
        // they looked at.
        SCOPED_TRACE(m->GetGameObject()->GetTransform()->Parent()->GetGameObject()->Name());
        EXPECT_TRUE(Shown(m));
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
        // its absolute value near 1 means equal facing.
        EXPECT_NEAR(std::abs(glm::dot(m->canvasTransform->Rotation(), view)), 1.0f, 1e-4f);
    }
    // The content has the map's proportions and opens over the middle of the zoo.
    const glm::vec2 content = popup->ScrollContent()->SizeDelta;
    const glm::vec2 bounds = map->GetBoundsSize();
    EXPECT_NEAR(content.x / content.y, bounds.x / bounds.y, 1e-3f);
    const glm::vec3 middle = map->MapCameraTransform()->Position();
    // Each bounds vector holds a lowest and a highest value in x and y, so bounds of (-20, 60)
    // would put the middle at 20. The yBounds apply to the world's z axis.
    EXPECT_NEAR(middle.x, (map->xBounds.x + map->xBounds.y) / 2, 1e-3f);
    EXPECT_NEAR(middle.z, (map->yBounds.x + map->yBounds.y) / 2, 1e-3f);

    popup->CloseButton()->Click();
    EXPECT_EQ(PopupMap::Instance(), nullptr);
    // The popup is kept after closing and can still be asked, but it has let go of the camera.
    EXPECT_EQ(popup->MapCamera(), nullptr);
    EXPECT_FALSE(MapCamera()->ActiveSelf());
    for (const MapMarkerEntity* m : markers) EXPECT_FALSE(Shown(m));

    // Shown again, it takes the camera again.
    ASSERT_EQ(PopupMap::Show(), popup);
    EXPECT_TRUE(MapCamera()->ActiveInHierarchy());
    EXPECT_TRUE(Shown(markers.front()));
}

TEST_F(MapPopupTest, ADragOnTheScrollViewPansTheMapCamera) {
    PopupMap* popup = PopupMap::Show();
    ASSERT_NE(popup, nullptr);
    ScrollView* scroll = popup->ScrollRect();
    ASSERT_NE(scroll, nullptr);
    // With no room to scroll in either direction, a drag could not move the camera and the checks
    // below would mean nothing.
    ASSERT_GT(scroll->MaxOffset().x, 0.0f);
    ASSERT_GT(scroll->MaxOffset().y, 0.0f);
    const glm::vec3 start = map->MapCameraTransform()->Position();
    const glm::vec2 at = UIScreen::Size() * 0.5f;

    // The content follows the finger: pulled left and up, the view goes east and south.
    scroll->OnPointerDown(at);
    // Moves the finger 120 to the left and 80 up, so the camera's x grows and its z falls.
    scroll->OnPointerDrag(at + glm::vec2(-120.0f, 80.0f));
    const glm::vec3 panned = map->MapCameraTransform()->Position();
    EXPECT_GT(panned.x, start.x + 1.0f);
    EXPECT_LT(panned.z, start.z - 1.0f);
    EXPECT_FLOAT_EQ(panned.y, start.y) << "the height stays";
    const glm::vec2 n = scroll->NormalizedPosition();
    EXPECT_NEAR(panned.x, map->xBounds.x + (map->xBounds.y - map->xBounds.x) * n.x, 1e-3f);
    // The vertical direction is reversed: a normalized y of 1 gives the lowest z and 0 the
    // highest. With bounds of (0, 40), a y of 0.25 gives 30.
    EXPECT_NEAR(panned.z, map->yBounds.x + (map->yBounds.y - map->yBounds.x) * (1 - n.y), 1e-3f);

    // Far past the edge: the camera stops at the bounds' corner.
    scroll->OnPointerDrag(at + glm::vec2(-1e5f, 1e5f));
    const glm::vec3 corner = map->MapCameraTransform()->Position();
    EXPECT_FLOAT_EQ(corner.x, map->xBounds.y);
    EXPECT_FLOAT_EQ(corner.z, map->yBounds.x);

    // Closed, the scroll view no longer drives the camera.
    popup->Close();
    // The scroll view still accepts the calls after closing; the camera has to stay at the corner
    // where the popup left it.
    scroll->OnPointerDown(at);
    scroll->OnPointerDrag(at + glm::vec2(300.0f, -300.0f));
    EXPECT_EQ(map->MapCameraTransform()->Position(), corner);
}

TEST_F(MapPopupTest, TheMapButtonOpensTheMapViewAndItsCloseButtonEndsIt) {
    ASSERT_NE(screen->MapButton(), nullptr);
    // Goes through the pointer and not Click, so the button must also be reachable at its place on
    // the screen.
    Tap(screen->MapButton()->GetGameObject()->GetComponent<RectTransform>());
    PopupMap* popup = PopupMap::Instance();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(GUIManager::Instance()->GetTopPopup(), popup);
    EXPECT_TRUE(MapCamera()->ActiveInHierarchy());
    EXPECT_TRUE(Shown(markers.front()));

    Button* close = popup->CloseButton();
    ASSERT_NE(close, nullptr);
    // The popup lies over the play screen, so this also shows that the tap reaches the upper of
    // the two.
    Tap(close->GetGameObject()->GetComponent<RectTransform>());
    EXPECT_EQ(PopupMap::Instance(), nullptr);
    EXPECT_FALSE(MapCamera()->ActiveSelf());
    EXPECT_FALSE(Shown(markers.front()));
    EXPECT_EQ(PlayScreen::Instance(), screen) << "back on the play screen";
}

// Every site of the zone but the bins has a marker with the site's icon that says whether it is
// bought, and one bought during play turns over.
TEST_F(MapPopupTest, EverySiteShowsOnTheMapWithItsIconAndWhetherItIsBought) {
    std::vector<Site*> sites = app.GetWorld().FindObjectsOfType<Site>(true);
    // Remembers the first site that is unbought and can be unlocked, to be bought after the loop.
    Site* locked = nullptr;
    int withMarkers = 0;
    for (Site* site : sites) {
        if (dynamic_cast<TrashBinSite*>(site)) continue;
        SCOPED_TRACE(site->GetGameObject()->Name());
        auto* marker = site->GetGameObject()->GetComponentInChildren<MapMarkerEntity>(true);
        ASSERT_NE(marker, nullptr);
        ++withMarkers;
        EXPECT_FALSE(marker->markerIcon->Sprite().empty());
        // A registered site counts as bought. The two layers must be opposites, so a marker
        // showing both or neither fails.
        const bool working = site->IsRegistered();
        EXPECT_EQ(marker->unlockedLayer->ActiveSelf(), working);
        EXPECT_EQ(marker->lockedLayer->ActiveSelf(), !working);
        if (!working && site->IsUnlockable() && !locked) locked = site;
    }
    // Without this count, the test would pass if the search found no sites or only bins.
    EXPECT_GE(withMarkers, 12);
    ASSERT_NE(locked, nullptr) << "a new zoo has sites still to buy";
    locked->TryUnlockAutomatically();
    // Gives the unlocking three seconds to play out before the marker is looked at again.
    app.RunFor(3.0);
    auto* marker = locked->GetGameObject()->GetComponentInChildren<MapMarkerEntity>(true);
    EXPECT_TRUE(marker->unlockedLayer->ActiveSelf());
    EXPECT_FALSE(marker->lockedLayer->ActiveSelf());
}

}  // namespace
