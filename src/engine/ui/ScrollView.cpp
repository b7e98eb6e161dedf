/*
 * Scrolls a content rectangle inside this object's own rectangle. The offset is measured from the
 * content's resting position, and both code and drags change it through SetContentOffset, which
 * clamps it, moves the content and then raises the event. A drag needs the state stored by
 * OnPointerDown.
 */
#include "engine/ui/ScrollView.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"

void ScrollView::Awake() {
    if (RectTransform* content = Content.Get()) {
        contentOrigin = content->AnchoredPosition;
        originKnown = true;
    }
}

glm::vec2 ScrollView::MaxOffset() const {
    const RectTransform* content = Content.Get();
    const RectTransform* viewport = GetComponent<RectTransform>();
    if (!content || !viewport) return glm::vec2(0.0f);
    // Content 900 wide in a viewport of 400 can scroll 500; content smaller than the viewport
    // gives zero, not a negative range.
    const glm::vec2 room =
        glm::max(content->CanvasRect().Size() - viewport->CanvasRect().Size(), glm::vec2(0.0f));
    // A disabled axis has no range, so clamping holds its offset at 0.
    return {Horizontal ? room.x : 0.0f, Vertical ? room.y : 0.0f};
}

void ScrollView::SetContentOffset(glm::vec2 value) {
    if (std::isnan(value.x) || std::isnan(value.y)) {
        Log::Warning("ScrollView::SetContentOffset: NaN ignored on '" + Name() + "'");
        return;
    }
    RectTransform* content = Content.Get();
    if (!content) {
        offset = glm::vec2(0.0f);
        return;
    }
    // Covers content that Awake did not find. The origin must be taken before the first move, or
    // the scroll would be added to itself.
    if (!originKnown) {
        contentOrigin = content->AnchoredPosition;
        originKnown = true;
    }
    const glm::vec2 before = offset;
    offset = glm::clamp(value, glm::vec2(0.0f), MaxOffset());
    // With y up, a positive offset moves the content left and up, revealing what lies to the right
    // and below.
    content->AnchoredPosition = contentOrigin + glm::vec2(-offset.x, offset.y);
    // Compared after clamping, so pushing further against an end raises no event. Listeners run
    // with the content already moved.
    if (offset != before) OnValueChanged.Invoke(NormalizedPosition());
}

glm::vec2 ScrollView::NormalizedPosition() const {
    const glm::vec2 max = MaxOffset();
    // An axis with nothing to scroll reports 0 instead of dividing by zero.
    return {max.x > 0.0f ? offset.x / max.x : 0.0f, max.y > 0.0f ? offset.y / max.y : 0.0f};
}

void ScrollView::OnPointerDown(glm::vec2 screenPoint) {
    Selectable::OnPointerDown(screenPoint);
    pressPoint = screenPoint;
    // Drags are measured from here rather than step by step, so a pointer that overshoots an end
    // meets the content again at the same spot on its way back.
    offsetAtPress = offset;
}

void ScrollView::OnPointerDrag(glm::vec2 screenPoint) {
    const RectTransform* viewport = GetComponent<RectTransform>();
    if (!IsPressed() || !IsInteractable() || !viewport) return;
    // The pointer moves in screen pixels, the content in canvas units.
    const glm::vec2 canvasSize = viewport->CanvasRect().Size();
    const glm::vec2 screenSize = viewport->ScreenRect().Size();
    // Written as a negated test so that NaN sizes are turned away along with zero ones, which
    // would break the division below.
    if (!(canvasSize.x > 0.0f && canvasSize.y > 0.0f && screenSize.x > 0.0f && screenSize.y > 0.0f))
        return;
    // If 400 canvas units cover 800 pixels, a drag of 20 pixels moves the content 10 units.
    const glm::vec2 moved = (screenPoint - pressPoint) * canvasSize / screenSize;
    // The content follows the pointer: dragged right it shows what lies further left.
    SetContentOffset(offsetAtPress + glm::vec2(-moved.x, moved.y));
}
