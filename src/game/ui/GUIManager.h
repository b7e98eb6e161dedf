#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetRefs.h"
#include "engine/pool/EventRelay.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/config/ConfigEnums.h"
#include "game/foundation/Singleton.h"
#include "game/world/GameplayInterfaces.h"

class UIPanel;

namespace GameHelper {
// The kind of panel an id's name makes: 2 a screen ("Screen" in it), 3 a popup ("Popup"), 4 a
// notification ("Noti"), else 0. Kinds 1 (the plain interface) and 5 (loading) are layers no id
// maps to.
int GetPanelType(std::string_view name);
}  // namespace GameHelper

// The interface's panels: each is built from its template the first time it is asked for, kept
// for reuse and put on the layer of its kind. Screens form a stack, one shown at a time ("back"
// returns to the one before); popups are listed oldest first, the last on top; popups that
// should not cover another wait in a queue and open one by one as the open ones close.
class GUIManager final : public Singleton<GUIManager>,
                         public IPanelManager,
                         public IGameplayScreens {
public:
    static constexpr int ScreenKind = 2;
    static constexpr int PopupKind = 3;
    static constexpr int NotificationKind = 4;

    GUIManager() = default;
    GUIManager(const GUIManager&) = default;

    void Init() override;
    void ClearGUI(bool destroy) override;
    GameObject* LoadingPanel() override { return LoadingUI.Get(); }
    void ShowPlayScreen() override;
    void ShowRatingPopup() override;
    void SettleRewardsInFlight() override;
    void ShowOfflineIncomePopup(int incomeAmount) override;
    INotificationIcon* NotificationIcon() override;

    // The panel of `id`, built or reused, placed on its layer, listed and switched on; the
    // caller then has it appear. Null, with one log line, without a template for it.
    UIPanel* NewPanel(UI_PANEL id, bool forceCreateNew = false);
    // The same from the running panel manager, as the panel's own class; null, with one line,
    // without a manager or a template of that class.
    template <class T>
    static T* PanelOf(UI_PANEL id, bool forceCreateNew = false) {
        GUIManager* gui = Instance();
        auto* panel = gui ? dynamic_cast<T*>(gui->NewPanel(id, forceCreateNew)) : nullptr;
        if (!panel) WarnNoPanel(id);
        return panel;
    }
    UIPanel* GetCurrentScreen() const;
    void GoBackLastScreen();
    UIPanel* GetPanel(UI_PANEL id) const;
    UIPanel* GetTopPopup() const;
    // Out of the lists of open popups and notifications; the panel itself is left as it is.
    void Dismiss(UIPanel* panel);
    void DismissTopPopup();
    void DismissPanelByID(UI_PANEL id);
    void AddPopupQueue(std::function<void()> action);
    void CheckPopupQueue();
    void StartLoading();
    void FinishLoading();
    void ShowGUI();
    void HideGUI();
    void ReloadCamera();
    // Whether an element of the interface lies under the pointer.
    bool HasElementAtMousePos() const;

    const std::vector<Ref<UIPanel>>& ShowingPopups() const { return run->showingPopups; }
    const std::vector<Ref<UIPanel>>& ShowingNotifications() const {
        return run->showingNotifications;
    }
    const std::vector<Ref<UIPanel>>& ScreenStack() const { return run->screenStack; }
    size_t QueuedPopupCount() const { return run->queuePopup.size(); }
    bool Initialized() const { return run->initialized; }
    // The screens asked for, in order (the play screen is still its own canvas).
    const std::vector<std::string>& ShownScreens() const { return run->shown; }

    // The back key closes the topmost popup.
    void Update() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("Root", Root);
        a("MainCamera", MainCamera);
        a("LayerUI", LayerUI);
        a("LayerScreen", LayerScreen);
        a("LayerPopup", LayerPopup);
        a("LayerNotify", LayerNotify);
        a("LayerLoading", LayerLoading);
        a("Prefabs", Prefabs);
        a("LoadingUI", LoadingUI);
        a("RootRect", RootRect);
    }

    Ref<Canvas> Root;
    Ref<::Camera> MainCamera;
    Ref<Canvas> LayerUI;
    Ref<Canvas> LayerScreen;
    Ref<Canvas> LayerPopup;
    Ref<Canvas> LayerNotify;
    Ref<Canvas> LayerLoading;
    std::vector<TemplateRef> Prefabs;
    Ref<GameObject> LoadingUI;
    Ref<RectTransform> RootRect;

private:
    static void WarnNoPanel(UI_PANEL id);
    Canvas* LayerOf(int kind) const;
    GameObject* TemplateOf(UI_PANEL id) const;
    static std::vector<Ref<UIPanel>> MakeElementToTopStack(UIPanel* top,
                                                           const std::vector<Ref<UIPanel>>& stack);

    struct Runtime {
        std::map<UI_PANEL, Ref<UIPanel>> initiedPanels;
        std::vector<Ref<UIPanel>> showingPopups;
        std::vector<Ref<UIPanel>> showingNotifications;
        std::deque<std::function<void()>> queuePopup;
        // Visited screens, the current one last.
        std::vector<Ref<UIPanel>> screenStack;
        EventRelay::ListenerId startLoadingListener = 0;
        EventRelay::ListenerId finishLoadingListener = 0;
        std::vector<std::string> shown;
        bool initialized = false;
    };
    PerInstance<Runtime> run;
};
