#include "engine/ui/UIHitTest.h"

#include <algorithm>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIScreen.h"

namespace {

struct Candidate {
    int order;
    size_t sequence;
    Graphic* graphic;
    Canvas* root;
    std::optional<UIRect> clip;
};

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// A convex quad given in order, either winding.
bool QuadContains(const glm::vec2 (&q)[4], glm::vec2 p) {
    bool positive = false, negative = false;
    for (int i = 0; i < 4; ++i) {
        const float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
        positive |= c > 0.0f;
        negative |= c < 0.0f;
    }
    return !(positive && negative);
}

class Collector {
public:
    std::vector<Candidate> items;

    void CollectRoot(Canvas* root) {
        Visit(root->GetTransform(), root, root->SortingOrder, std::nullopt);
    }

private:
    void Visit(Transform* node, Canvas* root, int order, std::optional<UIRect> clip) {
        GameObject* object = node->GetGameObject();
        if (!object->ActiveInHierarchy()) return;
        if (Canvas* canvas = object->GetComponent<Canvas>(); canvas && canvas != root) {
            if (!canvas->Enabled()) return;
            if (canvas->OverrideSorting) order = canvas->SortingOrder;
        }
        std::vector<Graphic*> graphics;
        object->GetComponents(graphics);
        for (Graphic* g : graphics) items.push_back({order, sequence++, g, root, clip});
        if (root->RenderMode == CanvasRenderMode::ScreenSpaceOverlay)
            if (const ScrollView* view = object->GetComponent<ScrollView>(); view && view->Enabled())
                if (const RectTransform* rect = object->GetComponent<RectTransform>()) {
                    const UIRect viewport = rect->ScreenRect();
                    clip = clip ? clip->Intersect(viewport) : viewport;
                }
        for (Transform* child : node->Children()) Visit(child, root, order, clip);
    }
    size_t sequence = 0;
};

bool Hits(const Candidate& c, glm::vec2 point) {
    Graphic* g = c.graphic;
    if (!g->RaycastTarget || !g->Enabled()) return false;
    const RectTransform* rect = g->GetRectTransform();
    if (!rect) return false;
    if (!CanvasGroup::RaycastsAllowed(g->GetTransform())) return false;
    if (c.root->RenderMode == CanvasRenderMode::ScreenSpaceOverlay) {
        if (c.clip && !c.clip->Contains(point)) return false;
        return rect->ScreenRect().Contains(point);
    }
    const auto& project = UIScreen::Projection();
    if (!project) return false;
    const auto corners = rect->WorldCorners();
    glm::vec2 quad[4];
    for (int i = 0; i < 4; ++i)
        if (!project(corners[size_t(i)], quad[i])) return false;
    return QuadContains(quad, point);
}

void Collect(glm::vec2 point, std::vector<Graphic*>& out, bool firstOnly) {
    out.clear();
    World* world = World::Current();
    if (!world) return;
    Collector collector;
    for (Canvas* canvas : world->FindObjectsOfType<Canvas>())
        if (canvas->IsRootCanvas() && canvas->IsActiveAndEnabled()) collector.CollectRoot(canvas);
    auto& items = collector.items;
    std::sort(items.begin(), items.end(), [](const Candidate& a, const Candidate& b) {
        return a.order != b.order ? a.order > b.order : a.sequence > b.sequence;
    });
    for (const Candidate& c : items)
        if (Hits(c, point)) {
            out.push_back(c.graphic);
            if (firstOnly) return;
        }
}

}  // namespace

bool UIHitTest::HasElementAtPosition(glm::vec2 screenPoint) { return Topmost(screenPoint) != nullptr; }

Graphic* UIHitTest::Topmost(glm::vec2 screenPoint) {
    std::vector<Graphic*> hits;
    Collect(screenPoint, hits, true);
    return hits.empty() ? nullptr : hits.front();
}

void UIHitTest::RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out) { Collect(screenPoint, out, false); }
