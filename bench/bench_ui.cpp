// One frame of the interface for a busy zoo: the play screen (a frame, an icon and the money
// label rewritten every frame) and 60 world-space region labels with a hold ring filling and a
// price, laid out and turned into triangles. Reports the allocations a frame makes once warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/runtime/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIDrawOrder.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UIResources.h"

namespace {
// Atomic because operator new may be called from more than one thread, and constant-initialised,
// so allocations made by other static initialisers before main can already use it.
std::atomic<long> allocations{0};
}

// Counting replacements of the global allocation functions; g++ cannot see that new and delete
// here are a pair and warns about the inlined free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(size_t size) {
    // The default new[] and nothrow forms forward here and are counted too; direct malloc calls
    // are not.
    ++allocations;
    // malloc(0) may return null, which would look like a failure here, while operator new must
    // return a distinct pointer even for size 0; hence at least one byte.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
// The storage comes from malloc, so it has to go back through free. Releases are not counted.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

// Returns the rect rather than the object, so callers chain GetGameObject() to add the component
// they need.
RectTransform* Element(const char* name, Transform* parent, glm::vec2 size, glm::vec2 position) {
    RectTransform* rect = UIComponents::CreateElement(name, parent);
    rect->SizeDelta = size;
    rect->AnchoredPosition = position;
    return rect;
}

// The raw pointers are handles that Change rewrites each frame; nothing here deletes them. app
// comes first, so it exists before the constructor body creates objects.
struct Interface {
    Application app;
    Text* money = nullptr;
    std::vector<Image*> rings;
    std::vector<Text*> prices;

    Interface() {
        GameObject* screen = GameObject::Create("PlayScreen");
        screen->AddComponent<Canvas>()->ReferenceResolution = {1920, 1080};
        RectTransform* frame = Element("Money", screen->GetTransform(), {360, 100}, {0, 460});
        frame->GetGameObject()->AddComponent<Image>()->SetSprite("RoundedRect");
        Element("Coin", frame->GetTransform(), {72, 72}, {-130, 0})
            ->GetGameObject()
            ->AddComponent<Image>()
            ->SetSprite("Circle");
        money = Element("Label", frame->GetTransform(), {240, 100}, {50, 0})
                    ->GetGameObject()
                    ->AddComponent<Text>();
        money->SetFontSize(60);
        for (int i = 0; i < 60; ++i) {
            GameObject* label = GameObject::Create("Region");
            Canvas* canvas = label->AddComponent<Canvas>();
            canvas->RenderMode = CanvasRenderMode::WorldSpace;
            label->AddComponent<RectTransform>()->SizeDelta = {250, 250};
            // Ten labels to a row, 5 units apart: label 37 is column 7, row 3, at (35, 1, 15). The
            // row relies on i / 10 being an integer division.
            label->GetTransform()->SetPosition({float(i % 10) * 5.0f, 1.0f, float(i / 10) * 5.0f});
            // At this scale the 250-unit rect spans 2.5 world units, half the spacing, so
            // neighbours do not overlap.
            label->GetTransform()->SetLocalScale(glm::vec3(0.01f));
            Image* ring = Element("Ring", label->GetTransform(), {250, 250}, {0, 0})
                              ->GetGameObject()
                              ->AddComponent<Image>();
            ring->SetSprite("Ring");
            ring->SetFillMethod(ImageFillMethod::Radial360);
            ring->SetFillOrigin(ImageFillOrigin::Top);
            // Each pass adds one ring and one price, so the same index in both vectors means the
            // same label; Change relies on that.
            rings.push_back(ring);
            Text* price = Element("Price", label->GetTransform(), {240, 60}, {0, -40})
                              ->GetGameObject()
                              ->AddComponent<Text>();
            price->SetFontSize(56);
            prices.push_back(price);
        }
    }
    void Change(int frame) {
        char digits[32];
        // Stays within 1000 to 9999, so the label has four digits in every frame; frame 9000 wraps
        // back to 1000.
        std::snprintf(digits, sizeof digits, "%d", 1000 + frame % 9000);
        money->SetText(digits);
        for (size_t i = 0; i < rings.size(); ++i) {
            // The step of 7 puts neighbouring rings at different fills: in frame 10, ring 3 shows
            // 31 % 100, or 0.31. The amount runs from 0 to 0.99 and never reaches a full ring.
            rings[i]->SetFillAmount(float((frame + int(i) * 7) % 100) / 100.0f);
            // Runs from 0 to 5049, so the number of digits varies; frame 12 gives label 5 the
            // price 125.
            std::snprintf(digits, sizeof digits, "%d", 10 * (frame % 500) + int(i));
            prices[i]->SetText(digits);
        }
    }
};

void BM_InterfaceFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    Interface ui;
    UIResources resources;
    UIGeometry geometry;
    std::vector<UIDrawItem> items;
    int frame = 0;
    // Warm: sprites drawn, glyphs rasterised, vectors at their working size.
    for (int i = 0; i < 20; ++i) {
        ui.Change(frame++);
        UIDrawOrder::Collect(items);
        geometry.Build(items, resources);
    }
    // Read after the warm-up, so the cost of building the interface and growing the buffers stays
    // out of the figure.
    const long before = allocations.load();
    long frames = 0;
    for (auto _ : state) {
        // The frame number runs on from the warm-up, and the loop repeats the same three steps in
        // the same order: change, collect, build.
        ui.Change(frame++);
        UIDrawOrder::Collect(items);
        geometry.Build(items, resources);
        benchmark::DoNotOptimize(geometry.Vertices().data());
        ++frames;
    }
    // Vertices and batches describe the last frame built, not a sum over the run.
    state.counters["vertices"] = double(geometry.Vertices().size());
    state.counters["batches"] = double(geometry.Batches().size());
    // The divisor is at least 1, so a run without iterations does not divide by zero.
    state.counters["allocs/frame"] =
        double(allocations.load() - before) / double(std::max(1L, frames));
}
BENCHMARK(BM_InterfaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
