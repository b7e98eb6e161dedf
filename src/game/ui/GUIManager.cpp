#include "game/ui/GUIManager.h"

void GUIManager::Init() { initialized = true; }

void GUIManager::ClearGUI(bool) { shown.clear(); }

void GUIManager::ShowPlayScreen() { shown.emplace_back("PlayScreen"); }

void GUIManager::ShowRatingPopup() { shown.emplace_back("RatingPopup"); }
