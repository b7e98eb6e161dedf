/*
 * Registers nine camera and map component classes with the engine's component registry in one
 * call.
 */
#include "game/camera/CameraComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/camera/AutoRotate.h"
#include "game/camera/CameraController.h"
#include "game/camera/FOVMeshCreator.h"
#include "game/camera/FacingScreenCanvas.h"
#include "game/camera/MapCameraController.h"
#include "game/camera/MapMarkerEntity.h"
#include "game/camera/Mask3D.h"
#include "game/camera/SecondaryVirtualCameraSync.h"
#include "game/camera/VirtualFocusCamera.h"

// The field readers need the referenced component classes complete, hence the engine headers.
void RegisterCameraComponents() {
    // A new component of this kind must be added to this list and its header included above,
    // because a forward declaration is not enough for the template to work with the class.
    ComponentRegistry::Register<CameraController, VirtualFocusCamera, SecondaryVirtualCameraSync,
                                MapCameraController, MapMarkerEntity, FacingScreenCanvas,
                                AutoRotate, Mask3D, FOVMeshCreator>();
}
