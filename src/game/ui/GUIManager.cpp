#include "game/ui/GUIManager.h"

#include "game/ui/PlayScreen.h"

void GUIManager::Init() { initialized = true; }

void GUIManager::ClearGUI(bool) { shown.clear(); }

void GUIManager::ShowPlayScreen() {
    shown.emplace_back("PlayScreen");
    PlayScreen::Show();
}

void GUIManager::ShowRatingPopup() { shown.emplace_back("RatingPopup"); }

INotificationIcon* GUIManager::NotificationIcon() {
    PlayScreen* screen = PlayScreen::Instance();
    return screen ? screen->NotificationIcon() : nullptr;
}
