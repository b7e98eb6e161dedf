/*
 * Places elements on canvases and checks which one a screen point hits and in what order they are
 * drawn. Both sides use the canvas sorting order, but RaycastAll lists the front element first
 * while UIDrawOrder::Collect lists the back one first. A scroll view limits hits to its viewport
 * and hands the same rectangle to the draw items as a clip. World space canvases take part in hit
 * tests once a projection to the screen is set.
 */
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIDrawOrder.h"
#include "engine/ui/UIHitTest.h"
#include "engine/ui/UITestSupport.h"

namespace {

class HitTest : public UIFixture {};

TEST_F(HitTest, FindsAnActiveElementOnlyInsideItsRectangle) {
    Canvas* canvas = NewCanvas();
    // The box is given by its lower corner and its size, so it covers x from 100 to 300 and y from
    // 100 to 200.
    Image* image = ImageBox(canvas->GetTransform(), {100, 100}, {200, 100});
    EXPECT_TRUE(UIHitTest::HasElementAtPosition({150, 150}));
    EXPECT_TRUE(UIHitTest::HasElementAtPosition({300, 200}));  // the edge counts
    EXPECT_FALSE(UIHitTest::HasElementAtPosition({301, 150}));
    EXPECT_FALSE(UIHitTest::HasElementAtPosition({150, 99}));
    EXPECT_EQ(UIHitTest::Topmost({150, 150}), image);
}

TEST_F(HitTest, IgnoresWhatIsSwitchedOffOrNotARaycastTarget) {
    // One way of taking the image out of hit testing. The lambdas below capture nothing, so they
    // convert to this plain function pointer.
    struct Case {
        const char* name;
        void (*breakIt)(Canvas*, Image*);
    };
    const Case cases[] = {
        {"ObjectInactive", [](Canvas*, Image* i) { i->GetGameObject()->SetActive(false); }},
        {"ImageDisabled", [](Canvas*, Image* i) { i->SetEnabled(false); }},
        {"NotARaycastTarget", [](Canvas*, Image* i) { i->RaycastTarget = false; }},
        {"CanvasDisabled", [](Canvas* c, Image*) { c->SetEnabled(false); }},
        {"CanvasObjectInactive", [](Canvas* c, Image*) { c->GetGameObject()->SetActive(false); }},
        {"GroupStopsRaycasts",
         [](Canvas* c, Image*) {
             c->GetGameObject()->AddComponent<CanvasGroup>()->BlocksRaycasts = false;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds its objects in a world of its own, so no switch carries over to the
        // next.
        World local;
        Canvas* canvas = NewCanvas();
        Image* image = ImageBox(canvas->GetTransform(), {0, 0}, {100, 100});
        // Proves that the point hits before the switch is thrown. Otherwise the check at the end
        // could pass for the wrong reason.
        ASSERT_TRUE(UIHitTest::HasElementAtPosition({50, 50}));
        c.breakIt(canvas, image);
        EXPECT_FALSE(UIHitTest::HasElementAtPosition({50, 50}));
    }
}

TEST_F(HitTest, AGroupIgnoringItsParentsLetsRaycastsThroughAgain) {
    Canvas* canvas = NewCanvas();
    RectTransform* panel = Box(canvas->GetTransform(), {0, 0}, {500, 500}, "panel");
    panel->GetGameObject()->AddComponent<CanvasGroup>()->BlocksRaycasts = false;
    RectTransform* inner = Box(panel->GetTransform(), {0, 0}, {100, 100}, "inner");
    Image* image = inner->GetGameObject()->AddComponent<Image>();
    // The image has no group of its own yet, so the one on the panel above decides.
    EXPECT_FALSE(UIHitTest::HasElementAtPosition({50, 50}));
    auto* own = inner->GetGameObject()->AddComponent<CanvasGroup>();
    // The search for groups stops at this one, and the blocked panel above no longer counts.
    own->IgnoreParentGroups = true;
    EXPECT_EQ(UIHitTest::Topmost({50, 50}), image);
    // A disabled group is passed over together with its IgnoreParentGroups, so the panel decides
    // again.
    own->SetEnabled(false);
    EXPECT_FALSE(UIHitTest::HasElementAtPosition({50, 50}));
}

TEST_F(HitTest, TopmostFollowsSortingOrderThenCreationThenSiblingOrder) {
    Canvas* high = NewCanvas("high", 5);
    Image* onHigh = ImageBox(high->GetTransform(), {0, 0}, {100, 100}, "onHigh");
    Canvas* low = NewCanvas("low", 0);  // made later, yet sorted below
    ImageBox(low->GetTransform(), {0, 0}, {100, 100}, "onLow");
    EXPECT_EQ(UIHitTest::Topmost({50, 50}), onHigh);

    Canvas* tie = NewCanvas("tie", 5);  // same order as `high`, made later: on top
    Image* first = ImageBox(tie->GetTransform(), {0, 0}, {100, 100}, "first");
    EXPECT_EQ(UIHitTest::Topmost({50, 50}), first);
    Image* second = ImageBox(tie->GetTransform(), {0, 0}, {100, 100}, "second");
    EXPECT_EQ(UIHitTest::Topmost({50, 50}), second);
    // Later siblings lie on top, so moving this one to the front of the list puts it behind the
    // other.
    second->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(UIHitTest::Topmost({50, 50}), first);

    std::vector<Graphic*> all;
    UIHitTest::RaycastAll({50, 50}, all);
    // All four images contain the point. The three on order 5 are checked by position, which
    // leaves the last place to the one on order 0.
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0], first);
    EXPECT_EQ(all[1], second);
    EXPECT_EQ(all[2], onHigh);
}

TEST_F(HitTest, NestedCanvasesSortWithTheirParentUnlessTheyOverride) {
    Canvas* screen = NewCanvas("screen", 0);
    Canvas* popupLayer = NewCanvas("popups", 3);
    Image* popup = ImageBox(popupLayer->GetTransform(), {0, 0}, {100, 100}, "popup");

    RectTransform* hudRect = Box(screen->GetTransform(), {0, 0}, {1000, 2000}, "hud");
    Canvas* hud = hudRect->GetGameObject()->AddComponent<Canvas>();
    Image* coin = ImageBox(hud->GetTransform(), {0, 0}, {100, 100}, "coin");
    EXPECT_FALSE(hud->IsRootCanvas());
    // The nested canvas was made after the popup canvas but sorts with its root at 0, below the
    // popups at 3.
    EXPECT_EQ(UIHitTest::Topmost({50, 50}), popup);

    // From here its own order of 10 counts against the 3 of the popups, although it is still
    // nested.
    hud->OverrideSorting = true;
    hud->SortingOrder = 10;
    EXPECT_EQ(UIHitTest::Topmost({50, 50}), coin);

    // A switched-off nested canvas hides its subtree.
    hud->SetEnabled(false);
    EXPECT_EQ(UIHitTest::Topmost({50, 50}), popup);
}

TEST_F(HitTest, AScrollViewportCutsOffContentOutsideIt) {
    Canvas* canvas = NewCanvas();
    RectTransform* viewport = Box(canvas->GetTransform(), {0, 0}, {200, 200}, "viewport");
    viewport->GetGameObject()->AddComponent<ScrollView>();
    // The row covers y from 150 to 250 and the viewport ends at 200. The point at 180 lies in
    // both, while 230 is on the row but cut off.
    Image* row = ImageBox(viewport->GetTransform(), {0, 150}, {200, 100}, "row");
    EXPECT_EQ(UIHitTest::Topmost({100, 180}), row);
    EXPECT_FALSE(UIHitTest::HasElementAtPosition({100, 230}));
}

TEST_F(HitTest, WorldSpaceCanvasesNeedAProjection) {
    GameObject* root = GameObject::Create("sign");
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->RenderMode = CanvasRenderMode::WorldSpace;
    root->AddComponent<RectTransform>()->SizeDelta = {2, 2};
    root->GetTransform()->SetPosition({10, 0, 0});
    Image* image = ImageBox(root->GetTransform(), {0, 0}, {2, 2});
    // Must come before the projection is set, as it checks that the canvas cannot be hit without
    // one.
    EXPECT_FALSE(UIHitTest::HasElementAtPosition({1000, 0}));
    // A camera looking down -z, 100 pixels per unit, world origin at screen (0, 0).
    UIScreen::SetProjection([](const glm::vec3& w, glm::vec2& s) {
        s = glm::vec2(w.x, w.y) * 100.0f;
        return true;
    });
    // The sign stands at x = 10, which is pixel 1000. Being 2 units wide around that point it
    // covers 900 to 1100, so 1150 misses.
    EXPECT_EQ(UIHitTest::Topmost({1000, 0}), image);
    EXPECT_FALSE(UIHitTest::HasElementAtPosition({1150, 0}));
}

TEST_F(HitTest, TheDrawOrderIsBottomFirstAndCarriesTheScrollClip) {
    Canvas* top = NewCanvas("top", 2);
    Image* badge = ImageBox(top->GetTransform(), {0, 0}, {10, 10}, "badge");
    // Made after the other canvas but with a lower order, so its place at the front of the list
    // comes from sorting and not from creation.
    Canvas* bottom = NewCanvas("bottom", 1);
    RectTransform* viewport = Box(bottom->GetTransform(), {0, 0}, {200, 200}, "viewport");
    viewport->GetGameObject()->AddComponent<ScrollView>();
    Image* row = ImageBox(viewport->GetTransform(), {0, 0}, {200, 50}, "row");
    Image* hidden = ImageBox(bottom->GetTransform(), {0, 0}, {10, 10}, "hidden");
    hidden->SetEnabled(false);

    std::vector<UIDrawItem> items;
    UIDrawOrder::Collect(items);
    // Only the row and the badge are left: the disabled image is not collected, and the viewport
    // has no graphic of its own.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].Item, row);
    EXPECT_EQ(items[0].Root, bottom);
    EXPECT_TRUE(items[0].Clipped);
    // The clip is the rectangle of the viewport, 200 high, and not that of the row, which is only
    // 50 high.
    ExpectRect(items[0].Clip, {0, 0}, {200, 200});
    // No scroll view lies above the badge, so it carries no clip.
    EXPECT_EQ(items[1].Item, badge);
    EXPECT_FALSE(items[1].Clipped);
}

}  // namespace
