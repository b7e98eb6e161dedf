/*
 * Declares the set-up call for the interface's components and gives the interface enums their JSON
 * names. Each table specialises Json::EnumNames and ties a value to its spelling, so code that
 * converts one of these enums has to include this header.
 */
#pragma once

#include "engine/json/JsonTraits.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class GameObject;
// Used below only through pointers, so a declaration is enough.
class RectTransform;
class Transform;

// Makes Canvas, RectTransform, Image, Text, Button, Slider, Toggle, ScrollView and CanvasGroup
// nameable in templates and scenes.
void RegisterUIComponents();

namespace UIComponents {
// An active object with a RectTransform under `parent` (a canvas or another element).
RectTransform* CreateElement(const char* name, Transform* parent);
}  // namespace UIComponents

// C++ wants a specialisation declared before the first use that would instantiate the template for
// the same enum.
template <>
struct Json::EnumNames<CanvasRenderMode> {
    static constexpr Json::EnumEntry<CanvasRenderMode> Entries[] = {
        {CanvasRenderMode::ScreenSpaceOverlay, "ScreenSpaceOverlay"},
        {CanvasRenderMode::WorldSpace, "WorldSpace"}};
};
template <>
struct Json::EnumNames<ImageFillMethod> {
    static constexpr Json::EnumEntry<ImageFillMethod> Entries[] = {
        {ImageFillMethod::None, "None"},
        {ImageFillMethod::Horizontal, "Horizontal"},
        {ImageFillMethod::Vertical, "Vertical"},
        {ImageFillMethod::Radial360, "Radial360"}};
};
template <>
struct Json::EnumNames<ImageFillOrigin> {
    static constexpr Json::EnumEntry<ImageFillOrigin> Entries[] = {
        {ImageFillOrigin::Bottom, "Bottom"},
        {ImageFillOrigin::Right, "Right"},
        {ImageFillOrigin::Top, "Top"},
        {ImageFillOrigin::Left, "Left"}};
};
// AddText in UIGeometry.cpp computes with the numeric order of this enum, while here each name is
// tied to its value explicitly. An enumerator added to Text.h needs a row of its own.
template <>
struct Json::EnumNames<TextAlignment> {
    static constexpr Json::EnumEntry<TextAlignment> Entries[] = {
        {TextAlignment::UpperLeft, "UpperLeft"},       {TextAlignment::UpperCenter, "UpperCenter"},
        {TextAlignment::UpperRight, "UpperRight"},     {TextAlignment::MiddleLeft, "MiddleLeft"},
        {TextAlignment::MiddleCenter, "MiddleCenter"}, {TextAlignment::MiddleRight, "MiddleRight"},
        {TextAlignment::LowerLeft, "LowerLeft"},       {TextAlignment::LowerCenter, "LowerCenter"},
        {TextAlignment::LowerRight, "LowerRight"}};
};
