/*
 * Turns anchors, pivots and transforms into rectangles. Resolve climbs to the root canvas and
 * composes frames on the way back down; the rectangle getters each run it afresh, with nothing
 * cached, so they reflect the current fields at the cost of a walk up the tree. They differ only
 * in how far they carry the result: own frame, canvas units, screen pixels or world space.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIScreen.h"

namespace UILayout {

void Resolve(const Transform* node, UIFrame& frame, UIRect& localRect, Canvas** root) {
    // Reached when the climb passes the topmost node without meeting a root canvas.
    if (!node) {
        frame = UIFrame{};
        localRect = {glm::vec2(0.0f), UIScreen::Size()};
        if (root) *root = nullptr;
        return;
    }
    GameObject* object = node->GetGameObject();
    // Only a root canvas ends the climb; a nested one falls through and is laid out like any other
    // element.
    if (Canvas* canvas = object->GetComponent<Canvas>(); canvas && canvas->IsRootCanvas()) {
        frame = UIFrame{};
        localRect = canvas->LocalRect();
        if (root) *root = canvas;
        return;
    }
    UIFrame parentFrame;
    UIRect parentRect;
    // The parent goes first, because the anchors below are fractions of its finished rectangle.
    Resolve(node->Parent(), parentFrame, parentRect, root);
    const RectTransform* rect = object->GetComponent<RectTransform>();
    const glm::vec3 offset = node->LocalPosition();
    const glm::vec3 scale = node->LocalScale();
    if (!rect) {
        // Takes the parent's rectangle, moved and scaled about the parent's pivot by its transform.
        frame.Origin = parentFrame.Apply(glm::vec2(offset.x, offset.y));
        frame.Scale = parentFrame.Scale * glm::vec2(scale.x, scale.y);
        localRect = parentRect;
        return;
    }
    // All of this is in the parent's own frame. In a parent from (0, 0) to (800, 600), with
    // anchors and pivot at 0.5, SizeDelta 100 by 100 and AnchoredPosition (10, 0), both anchors
    // fall on (400, 300), the pivot on (410, 300), and localRect runs from (-50, -50) to (50, 50).
    const glm::vec2 anchorMin = parentRect.Min + parentRect.Size() * rect->AnchorMin;
    const glm::vec2 anchorMax = parentRect.Min + parentRect.Size() * rect->AnchorMax;
    const glm::vec2 size = (anchorMax - anchorMin) + rect->SizeDelta;
    const glm::vec2 pivotPoint = anchorMin + (anchorMax - anchorMin) * rect->Pivot +
                                 rect->AnchoredPosition + glm::vec2(offset.x, offset.y);
    frame.Origin = parentFrame.Apply(pivotPoint);
    // Scales multiply down the tree and stay in the frame; localRect is left unscaled.
    frame.Scale = parentFrame.Scale * glm::vec2(scale.x, scale.y);
    localRect = {-rect->Pivot * size, (glm::vec2(1.0f) - rect->Pivot) * size};
}

}  // namespace UILayout

UIRect RectTransform::LocalRect() const {
    UIFrame frame;
    UIRect local;
    UILayout::Resolve(GetTransform(), frame, local, nullptr);
    return local;
}

UIRect RectTransform::CanvasRect() const {
    UIFrame frame;
    UIRect local;
    UILayout::Resolve(GetTransform(), frame, local, nullptr);
    // Apply sorts the corners, so a negative scale still yields Min below Max.
    return frame.Apply(local);
}

UIRect RectTransform::ScreenRect() const {
    UIFrame frame;
    UIRect local;
    Canvas* root = nullptr;
    UILayout::Resolve(GetTransform(), frame, local, &root);
    const UIRect r = frame.Apply(local);
    // Without a root the layout already used the screen's size, so no scale factor applies.
    if (!root || root->RenderMode == CanvasRenderMode::WorldSpace) return r;
    const float scale = root->ScaleFactor();
    return {r.Min * scale, r.Max * scale};
}

std::array<glm::vec3, 4> RectTransform::WorldCorners() const {
    UIFrame frame;
    UIRect local;
    Canvas* root = nullptr;
    UILayout::Resolve(GetTransform(), frame, local, &root);
    const UIRect r = frame.Apply(local);
    std::array<glm::vec2, 4> corners{r.Min, glm::vec2(r.Min.x, r.Max.y), r.Max,
                                     glm::vec2(r.Max.x, r.Min.y)};
    std::array<glm::vec3, 4> out;
    const bool world = root && root->RenderMode == CanvasRenderMode::WorldSpace;
    const float scale = root && !world ? root->ScaleFactor() : 1.0f;
    // World-space corners lie on the canvas plane, z = 0 in its transform, and follow its position
    // and rotation.
    for (size_t i = 0; i < 4; ++i)
        out[i] = world ? root->GetTransform()->TransformPoint(glm::vec3(corners[i], 0.0f))
                       : glm::vec3(corners[i] * scale, 0.0f);
    return out;
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    // Overwriting the result on the way up leaves the topmost canvas, not the nearest.
    for (Transform* t = GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject()->GetComponent<Canvas>()) found = c;
    return found;
}
