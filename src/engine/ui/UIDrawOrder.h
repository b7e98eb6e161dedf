#pragma once

#include <cstdint>
#include <vector>

#include "engine/ui/UIRect.h"

class Canvas;
class Graphic;

// One graphic of a drawn canvas, with what the renderer needs to place it: its root canvas and,
// under a scroll view, the screen rectangle it is clipped to.
struct UIDrawItem {
    Graphic* Item = nullptr;
    Canvas* Root = nullptr;
    int SortingOrder = 0;
    uint32_t Sequence = 0;  // place in collection order, which breaks sorting-order ties
    bool Clipped = false;
    UIRect Clip;
};

// The interface of the current world in drawing order, bottom first: by canvas sorting order
// (nested canvases with OverrideSorting use their own), then the canvas made earlier first, then
// hierarchy order (parents before children, earlier siblings first). Graphics that are switched
// off are left out, as are the subtrees of inactive objects and of disabled canvases; the
// renderer and the hit test share this order so that what is drawn on top is what gets hit.
namespace UIDrawOrder {
void Collect(std::vector<UIDrawItem>& out);
}
