#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTestSupport.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace {

struct Rgb {
    int r, g, b;
};

class RenderSystemFixture : public ::testing::Test {
protected:
    void SetUp() override {
        options = TestWindowOptions(320, 180);
        system = RenderSystem::Create(app, options);
        if (!system)
            GTEST_SKIP() << "no OpenGL 3.3 window on video driver '" << options.VideoDriver << "'";
        directory = std::filesystem::temp_directory_path() /
                    ("menagerie-render-" +
                     std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        system.reset();
        if (!directory.empty()) std::filesystem::remove_all(directory);
    }

    // A top-down orthographic view ten units across (vertically) of a green ground.
    Camera* TopDownScene() {
        GameObject* eye = GameObject::Create("Camera");
        eye->GetTransform()->SetPosition({0, 10, 0});
        eye->GetTransform()->SetEulerAngles({90, 0, 0});
        Camera* camera = eye->AddComponent<Camera>();
        camera->OrthographicSize = 5.0f;
        camera->BackgroundColor = Color::FromRgb(0x0000FF);
        MeshRenderer* ground = Add("Ground", MeshKind::Plane, {0, 0, 0}, Color::FromRgb(0x40A040));
        ground->Shape.Size = {40, 0, 40};
        return camera;
    }
    MeshRenderer* Add(const char* name, MeshKind kind, glm::vec3 position, Color color) {
        GameObject* o = GameObject::Create(name);
        o->GetTransform()->SetPosition(position);
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->Shape.Kind = kind;
        r->Color = color;
        return r;
    }
    // The mean colour of a square of the image around (x, y) in 0..1 from the top-left.
    static Rgb Region(const FrameImage& image, float x, float y, int half = 3) {
        int cx = int(x * float(image.Width - 1)), cy = int(y * float(image.Height - 1));
        long sum[3] = {0, 0, 0};
        int count = 0;
        for (int py = std::max(0, cy - half); py <= std::min(image.Height - 1, cy + half); ++py)
            for (int px = std::max(0, cx - half); px <= std::min(image.Width - 1, cx + half);
                 ++px, ++count)
                for (int c = 0; c < 3; ++c) sum[c] += image.At(px, py)[c];
        return {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};
    }
    FrameImage ReadPng(const std::filesystem::path& path) {
        FrameImage image;
        int channels = 0;
        unsigned char* data = stbi_load(path.c_str(), &image.Width, &image.Height, &channels, 4);
        if (!data) return image;
        image.Pixels.assign(data, data + size_t(image.Width) * size_t(image.Height) * 4);
        stbi_image_free(data);
        return image;
    }

    Application app;
    Window::Options options;
    std::unique_ptr<RenderSystem> system;
    std::filesystem::path directory;
};

TEST_F(RenderSystemFixture, DrawsARedBoxOnTheGroundAndWritesAScreenshot) {
    TopDownScene();
    MeshRenderer* box = Add("Box", MeshKind::Box, {0, 1, 0}, Color::FromRgb(0xFF0000));
    box->Shape.Size = {2, 2, 2};
    box->CastsShadow = true;
    system->GetRenderer().Shadows().RadiusScale = 2.0f;
    // Up the screen is +z: a blue marker there must land in the top half of the file.
    Add("Marker", MeshKind::Sphere, {0, 0.5f, 3.5f}, Color::FromRgb(0x2020FF));

    std::filesystem::path path = directory / "frame.png";
    system->RequestScreenshot(path.string());
    app.Frame();
    ASSERT_FALSE(system->ScreenshotPending());
    ASSERT_TRUE(system->LastScreenshotWritten());
    ASSERT_TRUE(std::filesystem::exists(path));

    FrameImage image = ReadPng(path);
    ASSERT_EQ(image.Width, system->GetWindow().DrawableWidth());
    ASSERT_EQ(image.Height, system->GetWindow().DrawableHeight());

    Rgb centre = Region(image, 0.5f, 0.5f);
    // The lit top face: brighter than the ambient light alone would make it, so the front faces
    // are the ones drawn.
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.g, 60);
    EXPECT_LT(centre.b, 60);
    for (auto [x, y] : {std::pair{0.02f, 0.02f}, {0.98f, 0.02f}, {0.02f, 0.98f}, {0.98f, 0.98f}}) {
        Rgb corner = Region(image, x, y, 2);
        EXPECT_GT(corner.g, corner.r + 30) << x << "," << y;
        EXPECT_GT(corner.g, corner.b + 30) << x << "," << y;
    }
    Rgb marker = Region(image, 0.5f, 0.5f - 3.5f / 10.0f, 1);
    EXPECT_GT(marker.b, marker.g + 40);
    Rgb belowMarker = Region(image, 0.5f, 0.5f + 3.5f / 10.0f, 1);
    EXPECT_GT(belowMarker.g, belowMarker.b + 30);

    // Beside the box, inside its blob: the ground is darker there than far from it.
    Rgb shaded = Region(image, 0.5f + 1.3f / (10.0f * 16.0f / 9.0f), 0.5f, 1);
    Rgb open = Region(image, 0.5f + 3.0f / (10.0f * 16.0f / 9.0f), 0.5f, 1);
    EXPECT_LT(shaded.g, open.g - 15);
    EXPECT_GT(system->GetRenderer().Stats().Shadows, 0);
}

TEST_F(RenderSystemFixture, CullsOffscreenObjectsAndLaterCamerasDrawOver) {
    Camera* main = TopDownScene();
    Add("Box", MeshKind::Box, {0, 0.5f, 0}, Color::FromRgb(0xFF0000))->Shape.Size = {4, 1, 4};
    Add("FarAway", MeshKind::Box, {300, 0.5f, 0}, Color::FromRgb(0xFF0000));
    // An overlay camera that only clears depth and sees only layer 8, zoomed in on a white disc.
    GameObject* overlayEye = GameObject::Create("Overlay");
    overlayEye->GetTransform()->SetPosition({50, 10, 0});
    overlayEye->GetTransform()->SetEulerAngles({90, 0, 0});
    Camera* overlay = overlayEye->AddComponent<Camera>();
    overlay->Depth = main->Depth + 1;
    overlay->ClearFlags = CameraClearFlags::DepthOnly;
    overlay->CullingMask = 1 << 8;
    overlay->OrthographicSize = 1.0f;
    MeshRenderer* disc = Add("Disc", MeshKind::Disc, {50, 0, 0}, Color::White());
    disc->GetGameObject()->SetLayer(8);
    disc->Shape.Size = {0.5f, 0, 0.5f};
    main->CullingMask = ~(1 << 8);

    system->RequestScreenshot((directory / "layers.png").string());
    app.Frame();
    const FrameImage& image = system->LastScreenshot();
    ASSERT_FALSE(image.Empty());
    Rgb centre = Region(image, 0.5f, 0.5f);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    EXPECT_GT(centre.b, 200);
    // Outside the disc the main view still shows: the box (0.11 of the width each side of the
    // middle) is wider than the disc (0.07).
    Rgb side = Region(image, 0.59f, 0.5f, 1);
    EXPECT_GT(side.r, 150);
    EXPECT_LT(side.g, 80);
    const RenderStats& stats = system->GetRenderer().Stats();
    EXPECT_EQ(stats.Cameras, 2);
    EXPECT_EQ(stats.Culled, 1);  // the far box; the overlay skips the rest by layer
    EXPECT_EQ(stats.DrawCalls, 3);
}

TEST_F(RenderSystemFixture, WithoutACameraTheFrameIsClearedAndALastingGapLoggedOnce) {
    Add("Box", MeshKind::Box, {0, 0, 0}, Color::FromRgb(0xFF0000));
    Log::Capture log;
    system->RequestScreenshot((directory / "empty.png").string());
    app.Frame();
    app.Frame();
    // A scene loading for a few frames is not worth a line; three seconds without a camera is.
    EXPECT_TRUE(log.Lines().empty());
    for (int i = 0; i < 400; ++i) app.Frame();
    EXPECT_EQ(log.Lines().size(), 1u);
    Rgb centre = Region(system->LastScreenshot(), 0.5f, 0.5f);
    EXPECT_EQ(centre.r + centre.g + centre.b, 0);
}

// The interface over the scene: a screen panel on the left half, a label on it, and a world
// label standing on the ground in the middle of the view.
TEST_F(RenderSystemFixture, TheInterfaceIsDrawnOverTheScene) {
    TopDownScene();
    GameObject* screenRoot = GameObject::Create("Screen");
    Canvas* screen = screenRoot->AddComponent<Canvas>();
    screen->ReferenceResolution = {320, 180};
    RectTransform* panel = UIComponents::CreateElement("Panel", screenRoot->GetTransform());
    panel->AnchorMin = {0, 0};
    panel->AnchorMax = {0.5f, 1};
    panel->SizeDelta = {0, 0};
    panel->GetGameObject()->AddComponent<Image>()->SetColor(Color::FromRgb(0xFF0000));
    RectTransform* labelRect = UIComponents::CreateElement("Label", panel->GetTransform());
    labelRect->Stretch();
    Text* label = labelRect->GetGameObject()->AddComponent<Text>();
    label->SetText("88");
    label->SetFontSize(80);
    label->SetColor(Color::White());

    GameObject* worldRoot = GameObject::Create("World label");
    Canvas* world = worldRoot->AddComponent<Canvas>();
    world->RenderMode = CanvasRenderMode::WorldSpace;
    worldRoot->AddComponent<RectTransform>()->SizeDelta = {100, 100};
    // Lying on the ground, facing the camera above it.
    worldRoot->GetTransform()->SetPosition({2.5f, 0.05f, 0});
    worldRoot->GetTransform()->SetEulerAngles({90, 0, 0});
    worldRoot->GetTransform()->SetLocalScale(glm::vec3(0.01f));
    worldRoot->AddComponent<Image>()->SetColor(Color::FromRgb(0xFFFF00));

    system->RequestScreenshot((directory / "ui.png").string());
    app.Frame();
    const FrameImage& image = system->LastScreenshot();
    Rgb panelColour = Region(image, 0.05f, 0.1f, 2);
    EXPECT_GT(panelColour.r, 240);
    EXPECT_LT(panelColour.g, 20);
    // The label's ink: white pixels somewhere in the middle of the panel.
    int white = 0;
    for (int y = image.Height / 4; y < image.Height * 3 / 4; ++y)
        for (int x = image.Width / 8; x < image.Width * 3 / 8; ++x) {
            const uint8_t* p = image.At(x, y);
            white += p[0] > 200 && p[1] > 200 && p[2] > 200;
        }
    EXPECT_GT(white, 50);
    // The world label: one world unit right of the view's centre is a quarter of the way into the
    // right half (the view is 10 units tall and 16/9 as wide).
    Rgb worldColour = Region(image, 0.5f + 2.5f / (10.0f * 16.0f / 9.0f), 0.5f, 1);
    EXPECT_GT(worldColour.r, 200);
    EXPECT_GT(worldColour.g, 200);
    EXPECT_LT(worldColour.b, 60);
    EXPECT_GE(system->GetRenderer().Stats().DrawCalls, 3);
}

// An overhead view drawn over the tagged main camera (a map): world labels are drawn where that
// view shows them, not where the main camera, hidden under it, would have.
TEST_F(RenderSystemFixture, WorldLabelsFollowTheCameraWhosePictureIsOnTheScreen) {
    Camera* main = TopDownScene();
    main->GetGameObject()->SetTag("MainCamera");
    GameObject* mapEye = GameObject::Create("Map camera");
    mapEye->GetTransform()->SetPosition({50, 10, 0});
    mapEye->GetTransform()->SetEulerAngles({90, 0, 0});
    Camera* map = mapEye->AddComponent<Camera>();
    map->Depth = main->Depth + 1;
    map->OrthographicSize = 5.0f;
    map->BackgroundColor = Color::FromRgb(0x000000);

    GameObject* marker = GameObject::Create("Marker");
    marker->AddComponent<Canvas>()->RenderMode = CanvasRenderMode::WorldSpace;
    marker->AddComponent<RectTransform>()->SizeDelta = {200, 200};
    marker->GetTransform()->SetPosition({50, 0.05f, 0});
    marker->GetTransform()->SetEulerAngles({90, 0, 0});
    marker->GetTransform()->SetLocalScale(glm::vec3(0.01f));
    marker->AddComponent<Image>()->SetColor(Color::FromRgb(0xFFFF00));
    EXPECT_EQ(Camera::Main(), main);
    EXPECT_EQ(Camera::Shown(), map);

    system->RequestScreenshot((directory / "map.png").string());
    app.Frame();
    Rgb centre = Region(system->LastScreenshot(), 0.5f, 0.5f);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    EXPECT_LT(centre.b, 60);

    // The map closed: the main view again, and the label is off its screen.
    mapEye->SetActive(false);
    EXPECT_EQ(Camera::Shown(), main);
    system->RequestScreenshot((directory / "main.png").string());
    app.Frame();
    centre = Region(system->LastScreenshot(), 0.5f, 0.5f);
    EXPECT_LT(centre.r, 150) << "the green ground, not the label";
    EXPECT_GT(centre.g, centre.b);
}

TEST_F(RenderSystemFixture, WindowEventsReachTheApplicationAndListeners) {
    int keys = 0;
    int id = system->AddEventListener([&](const WindowEvent& e) {
        if (e.Kind == WindowEventKind::Input && e.Raw->type == SDL_KEYDOWN) ++keys;
    });
    auto push = [&](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(system->GetWindow().Handle());
        SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    push(SDL_WINDOWEVENT_MINIMIZED);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    SDL_PushEvent(&key);
    app.Frame();
    EXPECT_FALSE(app.IsFocused());
    EXPECT_TRUE(app.IsPaused());
    EXPECT_EQ(keys, 1);

    system->RemoveEventListener(id);
    push(SDL_WINDOWEVENT_FOCUS_GAINED);
    push(SDL_WINDOWEVENT_RESTORED);
    SDL_PushEvent(&key);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    app.Frame();
    EXPECT_TRUE(app.IsFocused());
    EXPECT_FALSE(app.IsPaused());
    EXPECT_EQ(keys, 1);
    EXPECT_TRUE(app.QuitRequested());
}

TEST(RenderSystem, CreateFailsCleanlyWithoutADisplay) {
    Application app;
    Window::Options options = TestWindowOptions();
    options.VideoDriver = "no-such-driver";
    Log::Capture log;
    EXPECT_EQ(RenderSystem::Create(app, options), nullptr);
    EXPECT_EQ(log.Lines().size(), 1u);
    app.Frame();  // no hooks were left behind
}

}  // namespace
