#pragma once

#include "engine/pool/EventRelay.h"
#include "game/foundation/Singleton.h"

// The game-wide signals. Scene loads are announced by the loading manager; OnUpdateSetting is
// sent once at start-up and after every change in the settings panel, and the game manager
// applies the graphics setting on it.
class EventGlobalManager : public Singleton<EventGlobalManager> {
public:
    EventRelay::Signal OnStartLoadScene;
    EventRelay::Signal OnFinishLoadScene;
    EventRelay::Signal OnUpdateSetting;
    EventRelay::Signal OnChangeName;
};
