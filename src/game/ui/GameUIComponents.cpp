#include "game/ui/GameUIComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/ui/GUIManager.h"
#include "game/ui/NotificationIcon.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupRating.h"

void RegisterGameUIComponents() {
    ComponentRegistry::Register<GUIManager, PlayScreen, PopupRating, NotificationIcon>();
}
