#include "game/ui/GameUIComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NotificationIcon.h"
#include "game/ui/PlayScreen.h"

void RegisterGameUIComponents() {
    ComponentRegistry::Register<GUIManager, PlayScreen, NotificationIcon>();
}
