/*
 * Checks where UI rectangles end up on the fixture's 1000 x 2000 screen, where a new canvas lays
 * out one unit to a pixel. Two case tables drive parameterised tests, one for anchors, pivot,
 * offset and size, the other for fitting a canvas to a screen. The remaining layout tests nest
 * elements, scale and move the transforms above them, and put canvases into world space. Expected
 * corners count from the bottom left with y growing upward. The screen size is global, so tests
 * that change it rely on the fixture's destructor to leave a known size behind.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UITestSupport.h"

namespace {

// One row of the anchor table. The expected corners are in canvas units and hold only for a parent
// of 1000 x 2000.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    glm::vec2 expectedMin, expectedMax;
};

class AnchorLayout : public UIFixture, public ::testing::WithParamInterface<LayoutCase> {};

// The size is the anchor span plus SizeDelta, and the rectangle's pivot point lies at the anchor
// position plus AnchoredPosition. With equal anchors the span is zero, so SizeDelta is then the
// size itself.
TEST_P(AnchorLayout, PlacesTheRectangleInsideTheFullScreenCanvas) {
    const LayoutCase& c = GetParam();
    Canvas* canvas = NewCanvas();
    RectTransform* rect = UIComponents::CreateElement("element", canvas->GetTransform());
    rect->AnchorMin = c.anchorMin;
    rect->AnchorMax = c.anchorMax;
    rect->Pivot = c.pivot;
    rect->AnchoredPosition = c.anchoredPosition;
    rect->SizeDelta = c.sizeDelta;
    ExpectRect(rect->CanvasRect(), c.expectedMin, c.expectedMax);
}

// Two rows worked through: the stretched margins give a width of 1000 - 40 = 960, centred, so x
// runs from 20 to 980. In the last row the anchors span 250 to 750, the width is 500 + 10 = 510,
// and pivot 0 puts the left edge at 250 + 30 = 280 and the right one at 790. The row's name
// becomes part of the test name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, AnchorLayout,
                         ::testing::Values(LayoutCase{"CentredFixedSize",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {100, 50},
                                                      {450, 975},
                                                      {550, 1025}},
                                           LayoutCase{"TopLeftCornerWithOffset",
                                                      {0, 1},
                                                      {0, 1},
                                                      {0, 1},
                                                      {10, -20},
                                                      {200, 100},
                                                      {10, 1880},
                                                      {210, 1980}},
                                           LayoutCase{"StretchedWithMargins",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-40, -60},
                                                      {20, 30},
                                                      {980, 1970}},
                                           LayoutCase{"BottomBarStretchedAcross",
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 10},
                                                      {0, 150},
                                                      {0, 10},
                                                      {1000, 160}},
                                           LayoutCase{"PivotBottomRightOnTheRightEdge",
                                                      {1, 0.5f},
                                                      {1, 0.5f},
                                                      {1, 0},
                                                      {-5, 0},
                                                      {300, 80},
                                                      {695, 1000},
                                                      {995, 1080}},
                                           LayoutCase{"StretchedPivotMovesWithAnchoredPosition",
                                                      {0.25f, 0},
                                                      {0.75f, 0},
                                                      {0, 0},
                                                      {30, 40},
                                                      {10, 100},
                                                      {280, 40},
                                                      {790, 140}}),
                         [](const auto& info) { return std::string(info.param.name); });

class NestedLayout : public UIFixture {};

// The same child rectangle is measured after each change to its parent, so the scale and the
// offset accumulate.
TEST_F(NestedLayout, ChildStretchesInsideItsParentAndFollowsItsScaleAndOffset) {
    Canvas* canvas = NewCanvas();
    RectTransform* panel = UIComponents::CreateElement("panel", canvas->GetTransform());
    // Only the size is set, so the expected numbers depend on a new element being anchored and
    // pivoted at the centre: the panel covers 300..700 by 800..1200.
    panel->SizeDelta = {400, 400};
    RectTransform* inner = UIComponents::CreateElement("inner", panel->GetTransform());
    inner->Stretch();
    // On stretched anchors a negative delta is a margin: 20 units less in total, 10 on each side,
    // leaving 380 x 380.
    inner->SizeDelta = {-20, -20};
    ExpectRect(inner->CanvasRect(), {310, 810}, {690, 1190});

    // Panels are animated through their transform: scale shrinks around the pivot, the local
    // position moves the whole subtree.
    panel->GetTransform()->SetLocalScale({0.5f, 0.5f, 1.0f});
    // 380 halves to 190 around the panel's pivot at (500, 1000), hence 405..595 and 905..1095.
    ExpectRect(inner->CanvasRect(), {405, 905}, {595, 1095});
    panel->GetTransform()->SetLocalPosition({0, 2000, 0});
    ExpectRect(inner->CanvasRect(), {405, 2905}, {595, 3095});
    // The local rectangle is measured from the element's own pivot, so the panel's scale and
    // position do not show in it.
    ExpectRect(inner->LocalRect(), {-190, -190}, {190, 190});
}

// The group has no RectTransform, so the leaf has to stretch to the panel two levels up.
TEST_F(NestedLayout, PlainObjectsPassTheirParentRectangleThroughMovedByTheirTransform) {
    Canvas* canvas = NewCanvas();
    RectTransform* panel = Box(canvas->GetTransform(), {100, 100}, {200, 300});
    GameObject* group = GameObject::Create("group", panel->GetTransform());
    RectTransform* leaf = UIComponents::CreateElement("leaf", group->GetTransform());
    leaf->Stretch();
    ExpectRect(leaf->CanvasRect(), {100, 100}, {300, 400});
    // A panel root without a rectangle of its own still moves and scales what it holds.
    group->GetTransform()->SetLocalPosition({-1000, 0, 0});
    ExpectRect(leaf->CanvasRect(), {-900, 100}, {-700, 400});
    // Back to zero first, so that the next expectation shows the scale alone.
    group->GetTransform()->SetLocalPosition({0, 0, 0});
    group->GetTransform()->SetLocalScale({0.5f, 0.5f, 1});
    // Scaling goes towards the panel's pivot, which Box puts at its bottom-left corner: (100, 100)
    // stays and 200 x 300 becomes 100 x 150.
    ExpectRect(leaf->CanvasRect(), {100, 100}, {200, 250});
}

// One row of the scaling table. A match of 0 follows the width ratio and 1 the height ratio.
struct ScaleCase {
    const char* name;
    glm::vec2 screen;
    float match;
    float expectedScale;
};

class CanvasScaling : public UIFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(CanvasScaling, ScalesTheReferenceResolutionToTheScreen) {
    const ScaleCase& c = GetParam();
    UIScreen::SetSize(c.screen);
    Canvas* canvas = NewCanvas();
    canvas->ReferenceResolution = {1080, 1920};
    canvas->MatchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->ScaleFactor(), c.expectedScale, 1e-4f);
    // The canvas size is whatever fills the screen at that scale, not the reference itself:
    // halfway between the axes it is about 1527 units wide, not 1080.
    EXPECT_NEAR(canvas->Size().x * c.expectedScale, c.screen.x, 1e-2f);
    // The far corner is (100, 200) + (300, 100) = (400, 300) before scaling.
    RectTransform* button = Box(canvas->GetTransform(), {100, 200}, {300, 100});
    ExpectRect(button->ScreenRect(), glm::vec2(100, 200) * c.expectedScale,
               glm::vec2(400, 300) * c.expectedScale, 1e-2f);
}

// The wide screen is 2160 / 1080 = 2 times the reference width and 1 times its height. Halfway
// gives sqrt(2 * 1), the geometric mean, where a plain average would give 1.5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CanvasScaling,
    ::testing::Values(ScaleCase{"HalfSizeScreen", {540, 960}, 0.5f, 0.5f},
                      ScaleCase{"WideScreenMatchingWidth", {2160, 1920}, 0.0f, 2.0f},
                      ScaleCase{"WideScreenMatchingHeight", {2160, 1920}, 1.0f, 1.0f},
                      ScaleCase{"WideScreenHalfway", {2160, 1920}, 0.5f, std::sqrt(2.0f)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NestedLayout, AWorldSpaceCanvasLiesInItsTransformsPlane) {
    GameObject* root = GameObject::Create("label");
    Canvas* canvas = root->AddComponent<Canvas>();
    canvas->RenderMode = CanvasRenderMode::WorldSpace;
    RectTransform* own = root->AddComponent<RectTransform>();
    // The canvas object's own rectangle sets the canvas size here; no screen size is involved.
    own->SizeDelta = {200, 100};
    root->GetTransform()->SetPosition({10, 5, 0});
    root->GetTransform()->SetLocalScale(glm::vec3(0.01f));
    RectTransform* bar = Box(root->GetTransform(), {0, 0}, {100, 100});
    const auto corners = bar->WorldCorners();
    // The canvas rectangle is centred on the pivot: (-100, -50) .. (100, 50), so the bar covers
    // its left half; a hundredth of a unit per canvas unit.
    EXPECT_NEAR(corners[0].x, 9.0f, 1e-4f);
    // Corners 0 and 2 are diagonal opposites, bottom left and top right: 5 - 50 * 0.01 = 4.5 and 5
    // + 50 * 0.01 = 5.5.
    EXPECT_NEAR(corners[0].y, 4.5f, 1e-4f);
    EXPECT_NEAR(corners[2].x, 10.0f, 1e-4f);
    EXPECT_NEAR(corners[2].y, 5.5f, 1e-4f);
}

TEST_F(NestedLayout, AWorldSpaceCanvasFollowsItsTargetAfterTheUpdates) {
    GameObject* animal = GameObject::Create("animal");
    Canvas* canvas = GameObject::Create("bubble")->AddComponent<Canvas>();
    canvas->RenderMode = CanvasRenderMode::WorldSpace;
    canvas->Follow = animal->GetTransform();
    canvas->FollowOffset = {0, 2, 0};
    animal->GetTransform()->SetPosition({3, 0, -4});
    // The target is moved before the frame runs, and the canvas is checked only after both passes,
    // update and then late update. The result is target plus offset: (3, 0 + 2, -4).
    world.RunStartAndUpdate();
    world.RunLateUpdate();
    const glm::vec3 p = canvas->GetTransform()->Position();
    EXPECT_FLOAT_EQ(p.x, 3.0f);
    EXPECT_FLOAT_EQ(p.y, 2.0f);
    EXPECT_FLOAT_EQ(p.z, -4.0f);
}

TEST(UIScreenSize, RefusesAnEmptyScreenWithOneLogLine) {
    // The capture has to exist before the call whose log line is counted.
    Log::Capture capture;
    // Without the fixture the current size is not known here, so it is read rather than assumed.
    const glm::vec2 before = UIScreen::Size();
    // One zero side is enough for a refusal, even though the other is valid.
    UIScreen::SetSize({0, 100});
    EXPECT_EQ(UIScreen::Size(), before);
    EXPECT_EQ(capture.Lines().size(), 1u);
}

}  // namespace
