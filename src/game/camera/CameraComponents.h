#pragma once

// Makes the camera and map view components nameable in templates and scenes.
void RegisterCameraComponents();
