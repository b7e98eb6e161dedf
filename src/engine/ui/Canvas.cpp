/*
 * Works out how a canvas scales, which rectangle it covers, and whether and in what order it is
 * drawn. Most answers come from walking up the parent transforms to other canvases, afresh on each
 * call, so reparenting needs no bookkeeping here. Enabling, disabling and destruction keep the
 * shared list of enabled canvases current through enabledSlot.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIScreen.h"

float Canvas::ScaleFactor() const {
    if (RenderMode == CanvasRenderMode::WorldSpace || !IsRootCanvas()) return 1.0f;
    const glm::vec2 screen = UIScreen::Size();
    // Written as a negated comparison so that a NaN resolution also falls back to 1.
    if (!(ReferenceResolution.x > 0.0f) || !(ReferenceResolution.y > 0.0f)) return 1.0f;
    const float match = glm::clamp(MatchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / ReferenceResolution.x);
    const float logHeight = std::log2(screen.y / ReferenceResolution.y);
    // Blending logarithms gives a geometric mean: a 2160x1920 screen against 1080x1920 has logs 1
    // and 0, so at 0.5 the scale is 2^0.5, about 1.41.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

UIRect Canvas::LocalRect() const {
    if (RenderMode == CanvasRenderMode::ScreenSpaceOverlay)
        return {glm::vec2(0.0f), UIScreen::Size() / ScaleFactor()};
    // The pivot is the origin: size (200, 100) with pivot (0.5, 0.5) spans (-100, -50) to (100,
    // 50).
    if (const auto* rect = GetComponent<RectTransform>())
        return {-rect->Pivot * rect->SizeDelta, (glm::vec2(1.0f) - rect->Pivot) * rect->SizeDelta};
    return {-0.5f * ReferenceResolution, 0.5f * ReferenceResolution};
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (t->GetGameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() const {
    Canvas* found = const_cast<Canvas*>(this);
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

bool Canvas::IsDrawn() const {
    if (!IsActiveAndEnabled()) return false;
    for (Transform* t = GetTransform()->Parent(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject()->GetComponent<Canvas>(); c && !c->Enabled())
            return false;
    return true;
}

int Canvas::EffectiveSortingOrder() const {
    for (const Canvas* c = this;;) {
        // A canvas that is not a root has a canvas above it, so the search below finds a parent
        // and the loop ends at the root at the latest.
        if (c->OverrideSorting || c->IsRootCanvas()) return c->SortingOrder;
        const Canvas* parent = nullptr;
        for (Transform* t = c->GetTransform()->Parent(); t && !parent; t = t->Parent())
            parent = t->GetGameObject()->GetComponent<Canvas>();
        c = parent;
    }
}

void Canvas::LateUpdate() {
    // Stays in the late updates even without a target: Follow may be set at any time.
    if (Transform* target = Follow.Get())
        GetTransform()->SetPosition(target->Position() + FollowOffset);
}

Canvas::~Canvas() { EnabledList<Canvas>::Remove(enabledSlot); }

void Canvas::OnEnable() { EnabledList<Canvas>::Add(this, enabledSlot); }

void Canvas::OnDisable() { EnabledList<Canvas>::Remove(enabledSlot); }
