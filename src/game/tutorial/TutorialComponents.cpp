/*
 * Registers the guide and tutorial components in one call, so that scenes can refer to both types
 * by name.
 */
#include "game/tutorial/TutorialComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/VirtualCamera.h"
#include "game/camera/VirtualFocusCamera.h"
#include "game/tutorial/GuideManager.h"
#include "game/tutorial/TutorialManager.h"

void RegisterTutorialComponents() { ComponentRegistry::Register<GuideManager, TutorialManager>(); }
