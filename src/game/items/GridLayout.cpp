/*
 * Turns an item's index in a pile into a position, first in the pile's own space and then through
 * the container's transform. Clamped lookups read the top layer that Prepare stored, so Prepare
 * has to run again whenever the capacity or the grid size changes.
 */
#include "game/items/GridLayout.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void GridLayout::Prepare(const char* owner) {
    if (baseColumnAndRowCount.x < 1 || baseColumnAndRowCount.y < 1) {
        Log::Warning(std::string(owner) + ": a pile needs at least one column and one row; got " +
                     std::to_string(baseColumnAndRowCount.x) + "x" +
                     std::to_string(baseColumnAndRowCount.y));
        baseColumnAndRowCount = glm::max(baseColumnAndRowCount, glm::ivec2(1));
    }
    const int perLayer = baseColumnAndRowCount.x * baseColumnAndRowCount.y;
    // The last item's index decides: with 3 columns and 2 rows, a capacity of 12 gives 11 / 6 = 1,
    // and 13 gives 12 / 6 = 2.
    highestVisualLayerIndex = visualItemCapacity > 0 ? (visualItemCapacity - 1) / perLayer : 0;
}

glm::vec3 GridLayout::LocalOffset(int index, bool clamped) const {
    // Raised to one here as well, so the divisions below hold even for a layout that was never
    // prepared.
    const int columns = std::max(baseColumnAndRowCount.x, 1);
    const int perLayer = columns * std::max(baseColumnAndRowCount.y, 1);
    int layer = index / perLayer;
    const int inLayer = index % perLayer;
    const int row = inLayer / columns;
    const int column = inLayer % columns;
    // Only the layer is capped; column and row still follow the index.
    if (clamped) layer = std::min(layer, highestVisualLayerIndex);
    return {static_cast<float>(column) * itemSpacing.x, static_cast<float>(layer) * itemSpacing.y,
            static_cast<float>(row) * itemSpacing.z};
}

glm::vec3 GridLayout::Place(const Transform* container, int index, bool clamped) const {
    return container->TransformPoint(LocalOffset(index, clamped));
}
