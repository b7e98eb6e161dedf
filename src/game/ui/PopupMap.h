#pragma once

#include <glm/glm.hpp>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/UIPanel.h"

class IMapCameraController;

// The zoo from above. While it is open the scene's overhead camera draws over the follow camera
// and every site shows its marker; dragging the scroll view pans that camera within its bounds.
// The scroll content has the map's proportions, so a drag across the whole content crosses the
// whole pan area.
class PopupMap final : public UIPopupPanel {
public:
    // The content envelops this many viewports, so there is room to drag along both axes.
    static constexpr float ContentZoom = 2.0f;

    UI_PANEL GetID() const override { return UI_PANEL::PopupMap; }

    // The popup while it is open, or null.
    static PopupMap* Instance();
    static PopupMap* Show();

    ScrollView* ScrollRect() const { return scrollRect.Get(); }
    RectTransform* ScrollContent() const { return scrollContentTransform.Get(); }
    // The map camera the open popup pans; null while closed.
    IMapCameraController* MapCamera() const;

    void OnAppear(float dismissTimer = 0.0f) override;
    void OnDisappear() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        UIPopupPanel::Describe(a);
        a("scrollRect", scrollRect);
        a("scrollContentTransform", scrollContentTransform);
    }

private:
    void FitContentToMap(glm::vec2 boundsSize);
    void OnScrolled(glm::vec2 normalized);
    void LetGo();

    Ref<ScrollView> scrollRect;
    Ref<RectTransform> scrollContentTransform;

    struct Runtime {
        Ref<IMapCameraController> mapCameraController;
        UIEvent<glm::vec2>::ListenerId scrollListener = 0;
    };
    PerInstance<Runtime> run;
    static inline Ref<PopupMap> instance;
};
