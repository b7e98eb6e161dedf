#pragma once

// Makes the renderers, cameras, virtual cameras and lights nameable in templates and scenes.
void RegisterRenderComponents();
