/*
 * Rebuilds the drawing list in three stages. Collect picks the root canvases of the current world
 * and orders them by creation; a Collector then walks each tree depth first, adding a node's own
 * graphics before those of its children; last, the list is numbered and sorted by sorting order.
 * The walk carries a UIDrawItem as context, holding the root, sorting order and clip so far, and
 * each graphic's item starts as a copy of it.
 */
#include "engine/ui/UIDrawOrder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

namespace {

class Collector {
public:
    explicit Collector(std::vector<UIDrawItem>& out) : items(out) {}

    void CollectRoot(Canvas* root) {
        UIDrawItem base;
        base.Root = root;
        base.SortingOrder = root->SortingOrder;
        Visit(root->GetTransform(), base);
    }

private:
    // The context is taken by value, so a sorting order or clip set here reaches this node and its
    // descendants but not its siblings.
    void Visit(Transform* node, UIDrawItem context) {
        GameObject* object = node->GetGameObject();
        if (!object->ActiveInHierarchy()) return;
        if (Canvas* canvas = object->GetComponent<Canvas>(); canvas && canvas != context.Root) {
            if (!canvas->Enabled()) return;
            if (canvas->OverrideSorting) context.SortingOrder = canvas->SortingOrder;
        }
        for (const auto& component : object->Components())
            if (auto* g = dynamic_cast<Graphic*>(component.get()); g && g->Enabled()) {
                UIDrawItem item = context;
                item.Item = g;
                items.push_back(item);
            }
        // Comes after the node's own graphics are added, so a view's background is not clipped by
        // its own viewport, only its children are.
        if (context.Root->RenderMode == CanvasRenderMode::ScreenSpaceOverlay)
            if (const ScrollView* view = object->GetComponent<ScrollView>();
                view && view->Enabled())
                if (const RectTransform* rect = object->GetComponent<RectTransform>()) {
                    const UIRect viewport = rect->ScreenRect();
                    // Nested views narrow the clip: an outer span of 0 to 100 and an inner one of
                    // 50 to 200 leave 50 to 100.
                    context.Clip = context.Clipped ? context.Clip.Intersect(viewport) : viewport;
                    context.Clipped = true;
                }
        for (Transform* child : node->Children()) Visit(child, context);
    }
    std::vector<UIDrawItem>& items;
};

}  // namespace

namespace UIDrawOrder {

void Collect(std::vector<UIDrawItem>& out) {
    out.clear();
    World* world = World::Current();
    if (!world) return;
    // Run every frame by the renderer and on every press by the hit test, so it keeps its
    // scratch list and allocates nothing once warm.
    static std::vector<Canvas*> roots;
    roots.clear();
    for (Canvas* canvas : Canvas::EnabledCanvases())
        if (canvas->GetGameObject()->GetWorld() == world && canvas->IsActiveAndEnabled() &&
            canvas->IsRootCanvas())
            roots.push_back(canvas);
    // The canvas made earlier first.
    std::sort(roots.begin(), roots.end(), [](const Canvas* a, const Canvas* b) {
        return a->GetGameObject()->InstanceId() < b->GetGameObject()->InstanceId();
    });
    Collector collector(out);
    for (Canvas* canvas : roots) collector.CollectRoot(canvas);
    // Within one sorting order the collection order (creation, then hierarchy) stays.
    for (size_t i = 0; i < out.size(); ++i) out[i].Sequence = uint32_t(i);
    // std::sort may reorder equals, hence the Sequence test: orders 5, 0, 5 come out as items 1,
    // 0, 2.
    std::sort(out.begin(), out.end(), [](const UIDrawItem& a, const UIDrawItem& b) {
        return a.SortingOrder != b.SortingOrder ? a.SortingOrder < b.SortingOrder
                                                : a.Sequence < b.Sequence;
    });
}

}  // namespace UIDrawOrder
