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
        if (context.Root->RenderMode == CanvasRenderMode::ScreenSpaceOverlay)
            if (const ScrollView* view = object->GetComponent<ScrollView>();
                view && view->Enabled())
                if (const RectTransform* rect = object->GetComponent<RectTransform>()) {
                    const UIRect viewport = rect->ScreenRect();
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
    Collector collector(out);
    for (Canvas* canvas : world->FindObjectsOfType<Canvas>())
        if (canvas->IsRootCanvas() && canvas->IsActiveAndEnabled()) collector.CollectRoot(canvas);
    // Stable: within one sorting order the collection order (creation, then hierarchy) stays.
    std::stable_sort(out.begin(), out.end(), [](const UIDrawItem& a, const UIDrawItem& b) {
        return a.SortingOrder < b.SortingOrder;
    });
}

}  // namespace UIDrawOrder
