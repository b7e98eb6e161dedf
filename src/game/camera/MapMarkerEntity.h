#pragma once

#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/world/GameplayInterfaces.h"

class Image;
class Text;

// A site's marker on the map view: an icon and a label on a small canvas, shown only while the
// map is open and turned to face the map camera. The locked and unlocked layers show which of
// the two the site is.
class MapMarkerEntity final : public Component, public IMapMarkerEntity {
public:
    MapMarkerEntity() = default;
    ~MapMarkerEntity() override;

    Ref<::Transform> canvasTransform;
    Ref<GameObject> lockedLayer;
    Ref<GameObject> unlockedLayer;
    Ref<Image> markerIcon;
    Ref<Text> markerLabel;  // optional

    template <class A>
    void Describe(A& a) {
        a("canvasTransform", canvasTransform);
        a("lockedLayer", lockedLayer);
        a("unlockedLayer", unlockedLayer);
        a("markerIcon", markerIcon);
        a("markerLabel", markerLabel);
    }

    // Shows or hides the marker's canvas.
    void SetVisibility(bool visible) override;
    // Faces the registry's map camera.
    void AlignWithMapView() override;
    void AlignWithCameraView(const ::Transform* cameraTransform);
    void SetUnlockedState(bool unlocked) override;
    // The icon's sprite by name.
    void SetMarkerIcon(std::string icon) override;
    void SetMarkerLabel(std::string_view label) override;

    void Awake() override;
    void OnDestroy() override;

private:
    ::Transform* Canvas() const;
    PerInstance<Ref<IGameplayManager>> registeredWith;
};
