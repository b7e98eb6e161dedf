// One frame of the renderer for a busy zoo: 100 characters of four meshes each and 500 items,
// with a third of the scene outside the view. The CPU side (scene traversal, culling, sorting)
// is measured on its own; with an OpenGL context (offscreen EGL, else skipped) also the draw
// submission, and the whole frame with the GPU work finished.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlApi.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/runtime/Application.h"

namespace {

struct Scene {
    Application app;
    Camera* camera = nullptr;
    std::vector<Transform*> characters;

    explicit Scene(int segments = 16) {
        GameObject* eye = GameObject::Create("Camera");
        eye->GetTransform()->SetPosition({0, 20, -20});
        eye->GetTransform()->SetEulerAngles({45, 0, 0});
        camera = eye->AddComponent<Camera>();
        camera->OrthographicSize = 14.0f;
        camera->SetAspect(16.0f / 9.0f);
        Add(nullptr, MeshKind::Plane, {0, 0, 0}, {120, 0, 120}, 0x70C070, false);
        for (int i = 0; i < 100; ++i) {
            GameObject* root = GameObject::Create("Character");
            root->GetTransform()->SetPosition(
                {float(i % 10) * 6.0f - 27.0f, 0.0f, float(i / 10) * 6.0f - 27.0f});
            Transform* t = root->GetTransform();
            Add(t, MeshKind::Capsule, {0, 0.8f, 0}, {0.8f, 1.6f, 0.8f}, 0xD08040, true);
            Add(t, MeshKind::Sphere, {0, 1.9f, 0.1f}, {0.7f, 0.7f, 0.7f}, 0xE0A060, false);
            Add(t, MeshKind::Cone, {-0.25f, 2.3f, 0}, {0.2f, 0.3f, 0.2f}, 0x603020, false);
            Add(t, MeshKind::Cone, {0.25f, 2.3f, 0}, {0.2f, 0.3f, 0.2f}, 0x603020, false);
            characters.push_back(t);
        }
        for (int i = 0; i < 500; ++i) {
            glm::vec3 p(float(i % 25) * 2.4f - 29.0f, 0.25f, float(i / 25) * 2.9f - 28.0f);
            MeshKind kind = i % 3 ? MeshKind::RoundedBox : MeshKind::Cylinder;
            Add(nullptr, kind, p, {0.5f, 0.5f, 0.5f}, 0x4060E0, true)->Shape.Segments = segments;
        }
    }
    MeshRenderer* Add(Transform* parent, MeshKind kind, glm::vec3 position, glm::vec3 size,
                      uint32_t rgb, bool shadow) {
        GameObject* o = GameObject::Create("Mesh", parent);
        o->GetTransform()->SetLocalPosition(position);
        MeshRenderer* r = o->AddComponent<MeshRenderer>();
        r->Shape.Kind = kind;
        r->Shape.Size = size;
        r->Color = Color::FromRgb(rgb);
        r->CastsShadow = shadow;
        return r;
    }
    // The characters walk a little every frame, so their world matrices are recomputed.
    void Walk(int frame) {
        float step = (frame % 2 ? 0.01f : -0.01f);
        for (Transform* t : characters) t->SetPosition(t->Position() + glm::vec3(step, 0, 0));
    }
};

void BM_DrawListBuild(benchmark::State& state) {
    Log::SetQuiet(true);
    Scene scene;
    MeshLibrary meshes;
    ShadowSettings shadows;
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        if (state.range(0)) scene.Walk(frame++);
        DrawListBuilder::Build(scene.app.GetWorld(), *scene.camera, meshes, shadows, list);
        benchmark::DoNotOptimize(list.Opaque.data());
    }
    state.counters["drawn"] = double(list.Opaque.size() + list.Blended.size());
    state.counters["culled"] = list.Culled;
    state.counters["shadows"] = double(list.Shadows.size());
}
BENCHMARK(BM_DrawListBuild)->ArgName("walking")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

std::unique_ptr<RenderSystem> OpenOffscreen(Application& app) {
    Window::Options options;
    options.Width = 1280;
    options.Height = 720;
    options.Hidden = true;
    options.VSync = false;
    options.FrameRateCap = 0;
    options.VideoDriver = "offscreen";
    return RenderSystem::Create(app, options);
}

// CPU time of traversal, culling and GL submission; the GPU finishes outside the timing. Mesa's
// llvmpipe shades vertices on the submitting thread, so this grows with the vertices drawn (the
// items' segment count is the argument); a hardware driver only queues the work.
void BM_FrameSubmit(benchmark::State& state) {
    Log::SetQuiet(true);
    Scene scene(int(state.range(0)));
    auto system = OpenOffscreen(scene.app);
    if (!system) {
        state.SkipWithError("no offscreen OpenGL 3.3 context");
        return;
    }
    Renderer& renderer = system->GetRenderer();
    Window& window = system->GetWindow();
    int frame = 0;
    for (auto _ : state) {
        scene.Walk(frame++);
        renderer.RenderCamera(scene.app.GetWorld(), *scene.camera, window.DrawableWidth(),
                              window.DrawableHeight());
        state.PauseTiming();
        Gl::Finish();
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = double(renderer.Stats().DrawCalls) / double(frame);
    double vertices = 0;
    const DrawList& list = renderer.LastDrawList();
    for (const auto* items : {&list.Opaque, &list.Blended})
        for (const DrawItem& item : *items) vertices += item.Geometry->VertexCount;
    state.counters["vertices"] = vertices;
}
BENCHMARK(BM_FrameSubmit)
    ->ArgName("itemSegments")
    ->Arg(16)
    ->Arg(8)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The whole frame under the software rasteriser: submission plus the pixels themselves.
void BM_FrameWithGpu(benchmark::State& state) {
    Log::SetQuiet(true);
    Scene scene;
    auto system = OpenOffscreen(scene.app);
    if (!system) {
        state.SkipWithError("no offscreen OpenGL 3.3 context");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        scene.Walk(frame++);
        system->RenderFrame();
        Gl::Finish();
    }
}
BENCHMARK(BM_FrameWithGpu)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
