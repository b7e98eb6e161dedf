#pragma once

#include <string>
#include <vector>

#include "game/foundation/Singleton.h"
#include "game/world/GameplayInterfaces.h"

// The panel manager, for now only as far as the start-up and the world registry call it: it
// keeps the screens it was asked to show, in order, so the flow can be followed and tested. The
// panels themselves come with the interface.
class GUIManager final : public Singleton<GUIManager>,
                         public IPanelManager,
                         public IGameplayScreens {
public:
    void Init() override;
    void ClearGUI(bool destroy) override;
    GameObject* LoadingPanel() override { return nullptr; }
    void ShowPlayScreen() override;
    void ShowRatingPopup() override;
    INotificationIcon* NotificationIcon() override;

    bool Initialized() const { return initialized; }
    const std::vector<std::string>& ShownScreens() const { return shown; }

private:
    std::vector<std::string> shown;
    bool initialized = false;
};
