#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIComponents.h"
#include "engine/ui/UIScreen.h"

// A world and a 1000 x 2000 screen; canvases made here lay out 1:1 with screen pixels unless a
// test changes their reference resolution.
class UIFixture : public ::testing::Test {
protected:
    UIFixture() { UIScreen::SetSize({1000.0f, 2000.0f}); }
    ~UIFixture() override {
        UIScreen::SetSize({1080.0f, 1920.0f});
        UIScreen::SetProjection(nullptr);
    }

    Canvas* NewCanvas(const char* name = "Canvas", int sortingOrder = 0) {
        Canvas* canvas = GameObject::Create(name)->AddComponent<Canvas>();
        canvas->ReferenceResolution = {1000.0f, 2000.0f};
        canvas->SortingOrder = sortingOrder;
        return canvas;
    }
    // An element with its rectangle given in the parent's corner-anchored terms: a box whose
    // bottom-left corner is `min` and whose size is `size`.
    RectTransform* Box(Transform* parent, glm::vec2 min, glm::vec2 size, const char* name = "box") {
        RectTransform* rect = UIComponents::CreateElement(name, parent);
        rect->AnchorMin = rect->AnchorMax = glm::vec2(0.0f);
        rect->Pivot = glm::vec2(0.0f);
        rect->AnchoredPosition = min;
        rect->SizeDelta = size;
        return rect;
    }
    Image* ImageBox(Transform* parent, glm::vec2 min, glm::vec2 size, const char* name = "image") {
        return Box(parent, min, size, name)->GetGameObject()->AddComponent<Image>();
    }

    World world;
};

inline void ExpectRect(const UIRect& actual, glm::vec2 min, glm::vec2 max,
                       float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.Min.x, min.x, tolerance);
    EXPECT_NEAR(actual.Min.y, min.y, tolerance);
    EXPECT_NEAR(actual.Max.x, max.x, tolerance);
    EXPECT_NEAR(actual.Max.y, max.y, tolerance);
}
