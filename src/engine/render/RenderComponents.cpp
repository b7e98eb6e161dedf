/*
 * Registers the five rendering component types with ComponentRegistry in one call; a type missing
 * from this list is not registered here.
 */
#include "engine/render/RenderComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/VirtualCamera.h"

void RegisterRenderComponents() {
    ComponentRegistry::Register<MeshRenderer, Camera, DirectionalLight, VirtualCamera,
                                CameraBrain>();
}
