#pragma once

#include <glm/glm.hpp>

class Transform;

// Places of a pile laid out in columns (x), rows (z) and layers (y). Items fill a row of columns,
// then the next row, then start a layer on top; past the visual capacity they share the top
// layer's places.
struct GridLayout {
    glm::vec3 itemSpacing{1.0f};
    glm::ivec2 baseColumnAndRowCount{1, 1};
    int visualItemCapacity = 0;
    int highestVisualLayerIndex = 0;

    // Recomputes the top layer; a layout without columns or rows is raised to one of each.
    void Prepare(const char* owner);
    glm::vec3 LocalOffset(int index, bool clamped) const;
    glm::vec3 Place(const Transform* container, int index, bool clamped) const;

    template <class A>
    void Describe(A& a) {
        a("itemSpacing", itemSpacing);
        a("baseColumnAndRowCount", baseColumnAndRowCount);
        a("visualItemCapacity", visualItemCapacity);
    }
};
