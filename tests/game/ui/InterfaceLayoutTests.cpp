/*
 * Starts the whole game through GameHost in a temporary folder and inspects the rectangles its
 * interface ends up with. One test opens the panels once, then steps through the screen sizes and
 * compares each panel's fault list with an empty string, so a failure prints what is wrong and
 * where. The other compares one container between two sizes. Rectangles are brought up to date by
 * a frame, so one must run after each UIScreen::SetSize before anything is measured.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <glm/glm.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIResources.h"
#include "engine/ui/UIScreen.h"
#include "game/flow/FlowFixture.h"
#include "game/startup/GameHost.h"
#include "game/ui/GUIManager.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/UIPanel.h"
#include "support/SourceDir.h"

// Every screen and popup of the interface, shown in the running game and laid out for the window
// sizes a player may have: nothing drawn off the screen, no label wider than its box, no text too
// small to read.
namespace {

struct ScreenSize {
    int Width, Height;
};
constexpr ScreenSize Sizes[] = {{1280, 720},  {1280, 800},  {1920, 1080},
                                {2560, 1080}, {2560, 1440}, {3840, 2160}};

// The smallest type a player should have to read, in pixels on the screen.
constexpr int SmallestLegiblePixels = 13;

std::string PathOf(const GameObject* object) {
    std::string path = object->Name();
    for (const Transform* t = object->GetTransform()->Parent(); t; t = t->Parent())
        path = t->GetGameObject()->Name() + "/" + path;
    return path;
}

// The search begins at the parent, so a scroll view's own background is still checked, while
// anything below a view with content is exempt because it may rightly lie outside the screen.
bool InsideScrolledContent(const GameObject* object) {
    for (const Transform* t = object->GetTransform()->Parent(); t; t = t->Parent())
        if (const ScrollView* scroll = t->GetGameObject()->GetComponent<ScrollView>())
            if (scroll->Content.Get()) return true;
    return false;
}

class InterfaceLayout : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(host.Start(error)) << error;
        // The play screen appears some frames after the host starts, so up to 120 frames are run
        // for it before the test gives up.
        for (int i = 0; i < 120 && !PlayScreen::Instance(); ++i) app.Frame();
        ASSERT_NE(PlayScreen::Instance(), nullptr);
        gui = GUIManager::Instance();
        ASSERT_NE(gui, nullptr);
    }
    void TearDown() override {
        // The screen size is static state, so it is put back for whichever test runs next.
        UIScreen::SetSize({1280.0f, 720.0f});
        app.Quit();
    }

    // What is wrong with the drawn parts of `root` on the current screen, one line each.
    std::string Faults(const GameObject* root) {
        std::ostringstream out;
        const glm::vec2 screen = UIScreen::Size();
        std::vector<Graphic*> graphics;
        root->GetComponentsInChildren(graphics);
        for (const Graphic* graphic : graphics) {
            const GameObject* object = graphic->GetGameObject();
            if (!graphic->Enabled() || graphic->EffectiveAlpha() <= 0.01f) continue;
            if (InsideScrolledContent(object)) continue;
            const RectTransform* rect = object->GetComponent<RectTransform>();
            if (!rect || !rect->RootCanvas()) continue;
            const UIRect r = rect->ScreenRect();
            // One pixel of slack absorbs rounding: on a 1280 wide screen a right edge at 1281
            // passes and one at 1281.5 is reported.
            if (r.Min.x < -1.0f || r.Min.y < -1.0f || r.Max.x > screen.x + 1.0f ||
                r.Max.y > screen.y + 1.0f)
                out << PathOf(object) << ": drawn at (" << r.Min.x << ", " << r.Min.y << ")-("
                    << r.Max.x << ", " << r.Max.y << ") off the screen\n";
            const auto* text = dynamic_cast<const Text*>(graphic);
            // From here on only text with something to show is judged; other graphics need only
            // lie on the screen.
            if (!text || text->GetText().empty()) continue;
            const float scale = rect->RootCanvas()->ScaleFactor();
            const int pixels = UIGeometry::FontPixelSize(text->FontSize(), scale);
            if (pixels < SmallestLegiblePixels)
                out << PathOf(object) << ": type of " << pixels << " px\n";
            GlyphAtlas* font = resources.Font(text->Font(), pixels);
            if (!font) continue;
            // Markup tags are not drawn, so they must not count towards the width.
            const std::string shown =
                text->RichText() ? RichText::Strip(text->GetText()) : std::string(text->GetText());
            // The width is measured at the atlas's whole pixel size, then scaled to the exact
            // drawn size. For example, 80 px measured in a 16 px atlas becomes 82.5 px for type
            // drawn at 16.5 px.
            const float width = float(font->MeasureWidth(shown)) *
                                (float(text->FontSize()) * scale / float(font->PixelSize()));
            if (width > r.Width() + 2.0f)
                out << PathOf(object) << ": '" << shown << "' is " << std::lround(width)
                    << " px wide in a box of " << std::lround(r.Width()) << "\n";
        }
        return out.str();
    }

    // Every panel the manager has a template for, shown and settled.
    std::vector<UIPanel*> ShowEveryPanel() {
        std::vector<UIPanel*> shown;
        // The play screen is already open, so it is taken as it is and its template is skipped
        // below.
        if (PlayScreen* play = PlayScreen::Instance()) shown.push_back(play);
        for (const TemplateRef& prefab : gui->Prefabs) {
            const GameObject* object = prefab.Get();
            // The template is only read for its ID; the manager makes the panel that is shown.
            const UIPanel* model = object ? object->GetComponent<UIPanel>() : nullptr;
            if (!model || model->GetID() == UI_PANEL::PlayScreen) continue;
            UIPanel* panel = gui->NewPanel(model->GetID());
            if (!panel) continue;
            panel->OnAppear(0.0f);
            shown.push_back(panel);
        }
        // Opening animations get time to end, since a panel caught half way would be measured in
        // the wrong place.
        app.RunFor(1.5);
        return shown;
    }

    // The folder must be declared before the host, whose initializer reads its path.
    FlowFixture::TempDir dir;
    Application app;
    GameHost host{{std::filesystem::path(SourceDir()) / "data", dir.path, "splash"}};
    GUIManager* gui = nullptr;
    UIResources resources;
};

TEST_F(InterfaceLayout, EveryPanelFitsAndReadsOnEveryScreenSize) {
    if (GlyphAtlas::DefaultFontPath().empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
    const std::vector<UIPanel*> panels = ShowEveryPanel();
    ASSERT_GE(panels.size(), 3u) << "the play screen and the popups";
    // The panels stay open across the sizes, so each step also tests the re-layout of a panel that
    // is already showing.
    for (const ScreenSize& size : Sizes) {
        UIScreen::SetSize({float(size.Width), float(size.Height)});
        app.Frame();
        for (UIPanel* panel : panels) {
            // A panel that had closed itself would make its fault list meaningless, so the test
            // stops here.
            ASSERT_TRUE(panel->GetGameObject()->ActiveInHierarchy()) << panel->Name();
            EXPECT_EQ(Faults(panel->GetGameObject()), "")
                << panel->GetGameObject()->Name() << " at " << size.Width << "x" << size.Height;
        }
    }
}

// A window made larger keeps every part where its anchors put it, in the same share of the
// screen.
TEST_F(InterfaceLayout, AResizeKeepsThePlayScreenInItsPlaces) {
    PlayScreen* play = PlayScreen::Instance();
    RectTransform* money = play->MoneyContainer();
    ASSERT_NE(money, nullptr);
    // Both sizes are 16:9 and differ by a factor of three, so the width should triple while the
    // centre and top edge keep their share of the screen: a centre at 640 of 1280 belongs at 1920
    // of 3840.
    UIScreen::SetSize({1280.0f, 720.0f});
    app.Frame();
    const UIRect small = money->ScreenRect();
    UIScreen::SetSize({3840.0f, 2160.0f});
    app.Frame();
    const UIRect large = money->ScreenRect();
    EXPECT_NEAR(large.Width(), small.Width() * 3.0f, 1.0f);
    EXPECT_NEAR(large.Center().x / 3840.0f, small.Center().x / 1280.0f, 0.001f);
    EXPECT_NEAR(large.Max.y / 2160.0f, small.Max.y / 720.0f, 0.001f);
}

}  // namespace
