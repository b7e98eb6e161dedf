/*
 * Ties a scroll view to the zone's map camera for as long as the popup is up. Show finds the panel
 * and calls OnAppear, which keeps the camera, sizes the scroll content from its bounds, switches
 * it on and subscribes OnScrolled, so that each scroll value becomes a camera position.
 * OnDisappear and OnDestroy both undo this through LetGo.
 */
#include "game/ui/PopupMap.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/ui/GUIManager.h"
#include "game/world/GameplayInterfaces.h"

PopupMap* PopupMap::Instance() { return instance.Get(); }

PopupMap* PopupMap::Show() {
    auto* popup = GUIManager::PanelOf<PopupMap>(UI_PANEL::PopupMap);
    if (!popup) return nullptr;
    instance = popup;
    popup->OnAppear(0.0f);
    return popup;
}

IMapCameraController* PopupMap::MapCamera() const { return run->mapCameraController.Get(); }

void PopupMap::OnAppear(float dismissTimer) {
    // Taken before the base OnAppear runs, so it holds the state on entry. A repeat call while the
    // popup is up returns early and adds no second scroll listener.
    const bool shown = IsInited();
    UIPopupPanel::OnAppear(dismissTimer);
    if (shown) return;
    IGameplayManager* registry = IGameplayManager::Instance();
    IMapCameraController* map = registry ? registry->MapCameraController() : nullptr;
    if (!map) {
        Log::Warning("PopupMap: the zone has no map camera; the map shows nothing");
        return;
    }
    run->mapCameraController = map;
    // The content gets its size first, because the halfway offset below is taken from the scroll
    // range.
    FitContentToMap(map->GetBoundsSize());
    map->SetActiveState(true);
    registry->ToggleMapMarkerEntitiesVisibility(true);
    if (ScrollView* scroll = scrollRect.Get()) {
        // Opens over the middle of the zoo.
        scroll->SetContentOffset(scroll->MaxOffset() * 0.5f);
        run->scrollListener =
            scroll->OnValueChanged.AddListener([this](glm::vec2 n) { OnScrolled(n); });
        // The listener was added after the offset was set, so the opening position is passed to
        // the camera by hand.
        OnScrolled(scroll->NormalizedPosition());
    } else {
        map->SetPosition({0.5f, 0.5f});
    }
}

void PopupMap::FitContentToMap(glm::vec2 boundsSize) {
    RectTransform* content = scrollContentTransform.Get();
    const ScrollView* scroll = scrollRect.Get();
    const RectTransform* viewport = scroll ? scroll->GetComponent<RectTransform>() : nullptr;
    if (!content || !viewport) return;
    // The negated form also turns away NaN, which fails both comparisons. Past this point the
    // division by y is sound.
    if (!(boundsSize.x > 0.0f && boundsSize.y > 0.0f)) {
        Log::Warning("PopupMap: the map camera's bounds are empty; the map cannot be dragged");
        return;
    }
    const float aspect = boundsSize.x / boundsSize.y;
    const glm::vec2 view = viewport->CanvasRect().Size();
    // The larger of the two is the least height that covers the viewport at this aspect. Bounds of
    // 20 by 10 give aspect 2; with a view of 800 by 600 the height is max(600, 400) * 2 = 1200,
    // and the content is 2400 by 1200.
    const float height = std::max(view.y, view.x / aspect) * ContentZoom;
    content->SizeDelta = {height * aspect, height};
}

// The scroll view counts its y downwards from the top of the content, the map its z upwards
// from the bottom of the pan area: the top of the screen is north on the overhead camera.
void PopupMap::OnScrolled(glm::vec2 normalized) {
    if (IMapCameraController* map = run->mapCameraController.Get())
        map->SetPosition({normalized.x, 1.0f - normalized.y});
}

void PopupMap::OnDisappear() {
    UIPopupPanel::OnDisappear();
    LetGo();
    if (instance.Get() == this) instance = nullptr;
}

// Can run twice for one popup, from OnDisappear and then OnDestroy. The camera reference is null
// after the first pass, so the second does not switch the camera off again.
void PopupMap::LetGo() {
    if (ScrollView* scroll = scrollRect.Get())
        scroll->OnValueChanged.RemoveListener(run->scrollListener);
    run->scrollListener = 0;
    if (IMapCameraController* map = run->mapCameraController.Get()) map->SetActiveState(false);
    run->mapCameraController = nullptr;
    // A zone being torn down takes its registry with it, and the markers too.
    if (IGameplayManager* registry = IGameplayManager::Instance())
        registry->ToggleMapMarkerEntitiesVisibility(false);
}

void PopupMap::OnDestroy() {
    UIPopupPanel::OnDestroy();
    LetGo();
    if (instance.Get() == this) instance = nullptr;
}
