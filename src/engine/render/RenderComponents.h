#pragma once

// Registers MeshRenderer, Camera and DirectionalLight with the component registry, so templates
// and scenes can give objects a look.
namespace RenderComponents {
void Register();
}
