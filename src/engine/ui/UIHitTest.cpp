/*
 * Finds the graphics under a screen point by collecting the draw items afresh and walking them
 * from last drawn to first. Every query runs through one collector, which tests items one at a
 * time and can stop at the first hit; nothing is kept between calls.
 */
#include "engine/ui/UIHitTest.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIDrawOrder.h"
#include "engine/ui/UIScreen.h"

namespace {

float Cross(glm::vec2 a, glm::vec2 b) { return a.x * b.y - a.y * b.x; }

// A convex quad given in order, either winding.
bool QuadContains(const glm::vec2 (&q)[4], glm::vec2 p) {
    // The point is outside only when it lies left of one edge and right of another. A zero cross
    // product sets neither flag, so a point on an edge still counts as inside.
    bool positive = false, negative = false;
    for (int i = 0; i < 4; ++i) {
        const float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
        positive |= c > 0.0f;
        negative |= c < 0.0f;
    }
    return !(positive && negative);
}

bool Hits(const UIDrawItem& c, glm::vec2 point) {
    Graphic* g = c.Item;
    if (!g->RaycastTarget) return false;
    const RectTransform* rect = g->GetRectTransform();
    if (!rect) return false;
    if (!CanvasGroup::RaycastsAllowed(g->GetTransform())) return false;
    if (c.Root->RenderMode == CanvasRenderMode::ScreenSpaceOverlay) {
        if (c.Clipped && !c.Clip.Contains(point)) return false;
        return rect->ScreenRect().Contains(point);
    }
    // Canvases in other render modes are tested as a projected quad; one corner that cannot be
    // projected drops the whole element.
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
    std::vector<UIDrawItem> items;
    UIDrawOrder::Collect(items);
    // Walking backwards puts the graphic painted last at the front of `out`, which Topmost relies
    // on.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (Hits(*it, point)) {
            out.push_back(it->Item);
            if (firstOnly) return;
        }
}

}  // namespace

bool UIHitTest::HasElementAtPosition(glm::vec2 screenPoint) {
    return Topmost(screenPoint) != nullptr;
}

Graphic* UIHitTest::Topmost(glm::vec2 screenPoint) {
    std::vector<Graphic*> hits;
    Collect(screenPoint, hits, true);
    return hits.empty() ? nullptr : hits.front();
}

void UIHitTest::RaycastAll(glm::vec2 screenPoint, std::vector<Graphic*>& out) {
    Collect(screenPoint, out, false);
}
