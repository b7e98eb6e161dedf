/*
 * Combines a graphic's own alpha with that of its canvas groups, and looks up its RectTransform on
 * each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

float Graphic::EffectiveAlpha() const {
    return color.a * CanvasGroup::EffectiveAlpha(GetTransform());
}

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }
