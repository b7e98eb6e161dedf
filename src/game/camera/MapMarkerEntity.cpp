/*
 * Registers the marker with the gameplay manager on waking and hides its canvas; later calls show,
 * turn and fill it. The manager is remembered, so destruction unregisters from that one and not
 * from whatever Instance returns by then. A reference left empty makes the matching setter do
 * nothing.
 */
#include "game/camera/MapMarkerEntity.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

MapMarkerEntity::~MapMarkerEntity() = default;

::Transform* MapMarkerEntity::Canvas() const { return canvasTransform.Get(); }

void MapMarkerEntity::Awake() {
    if (IGameplayManager* manager = IGameplayManager::Instance()) {
        manager->RegisterMapMarkerEntity(this);
        *registeredWith = manager;
    }
    SetVisibility(false);
}

void MapMarkerEntity::OnDestroy() {
    if (IGameplayManager* manager = registeredWith->Get())
        manager->UnregisterMapMapMarkerEntity(this);
    *registeredWith = nullptr;
}

void MapMarkerEntity::SetVisibility(bool visible) {
    if (::Transform* canvas = Canvas()) canvas->GetGameObject()->SetActive(visible);
}

void MapMarkerEntity::AlignWithMapView() {
    // The map camera is looked up on each call. Without a manager or a map camera the canvas keeps
    // its rotation.
    IGameplayManager* manager = IGameplayManager::Instance();
    IMapCameraController* map = manager ? manager->MapCameraController() : nullptr;
    if (map) AlignWithCameraView(map->MapCameraTransform());
}

void MapMarkerEntity::AlignWithCameraView(const ::Transform* cameraTransform) {
    ::Transform* canvas = Canvas();
    // Copying the rotation, instead of aiming at the camera's position, keeps markers parallel to
    // one another wherever they stand.
    if (canvas && cameraTransform) canvas->SetRotation(cameraTransform->Rotation());
}

void MapMarkerEntity::SetUnlockedState(bool unlocked) {
    if (GameObject* locked = lockedLayer.Get()) locked->SetActive(!unlocked);
    if (GameObject* open = unlockedLayer.Get()) open->SetActive(unlocked);
}

void MapMarkerEntity::SetMarkerIcon(std::string icon) {
    if (Image* image = markerIcon.Get()) image->SetSprite(std::move(icon));
}

void MapMarkerEntity::SetMarkerLabel(std::string_view label) {
    if (Text* text = markerLabel.Get()) text->SetText(label);
}
