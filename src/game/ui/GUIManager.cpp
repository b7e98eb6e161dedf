/*
 * Builds panels from templates, reuses them, and tracks which are open, all in the lists held by
 * run. NewPanel is the way in: the id's name gives a kind, the kind gives a layer, and the panel
 * is then found or instantiated, listed and switched on. Popups and notifications leave their
 * lists through Dismiss, while screens stay on a stack that GoBackLastScreen pops. Queued popup
 * actions wait until CheckPopupQueue finds no popup showing. Scene loading events switch the
 * loading cover on and off.
 */
#include "game/ui/GUIManager.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/UIHitTest.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/ui/NotificationOverlay.h"
#include "game/ui/PlayScreen.h"
#include "game/ui/PopupGift.h"
#include "game/ui/PopupOfflineIncome.h"
#include "game/ui/PopupRating.h"
#include "game/ui/UIPanel.h"

namespace GameHelper {

// The match is case-sensitive and the first hit wins, so a name holding both "Screen" and "Popup"
// counts as a screen. A result of 0 has no layer, which makes NewPanel refuse the id.
int GetPanelType(std::string_view name) {
    if (name.find("Screen") != std::string_view::npos) return GUIManager::ScreenKind;
    if (name.find("Popup") != std::string_view::npos) return GUIManager::PopupKind;
    if (name.find("Noti") != std::string_view::npos) return GUIManager::NotificationKind;
    return 0;
}

}  // namespace GameHelper

namespace {

void DestroyChildren(Canvas* layer) {
    if (!layer) return;
    for (Transform* child : layer->GetTransform()->Children())
        Object::Destroy(child->GetGameObject());
}

// Also drops entries whose panel no longer exists, so passing null just prunes the list.
void Remove(std::vector<Ref<UIPanel>>& list, const UIPanel* panel) {
    std::erase_if(list, [panel](const Ref<UIPanel>& p) { return !p.Get() || p.Get() == panel; });
}

}  // namespace

// Empties the screen, popup and notification layers; the plain interface and loading layers keep
// their children.
void GUIManager::Init() {
    DestroyChildren(LayerScreen.Get());
    DestroyChildren(LayerPopup.Get());
    DestroyChildren(LayerNotify.Get());
    ReloadCamera();
    // Init may run again, but the listeners are added on the first run only; otherwise each scene
    // load would call them several times over.
    if (!run->initialized) {
        if (EventGlobalManager* events = EventGlobalManager::Instance()) {
            Ref<GUIManager> self = this;
            run->startLoadingListener = events->OnStartLoadScene.AddListener([self] {
                if (GUIManager* gui = self.Get()) gui->StartLoading();
            });
            run->finishLoadingListener = events->OnFinishLoadScene.AddListener([self] {
                if (GUIManager* gui = self.Get()) gui->FinishLoading();
            });
        }
    }
    run->initialized = true;
}

void GUIManager::Update() {
    if (Input::BackPressed()) DismissTopPopup();
}

void GUIManager::OnDestroy() {
    if (EventGlobalManager* events = EventGlobalManager::DirectInstance()) {
        events->OnStartLoadScene.RemoveListener(run->startLoadingListener);
        events->OnFinishLoadScene.RemoveListener(run->finishLoadingListener);
    }
}

Canvas* GUIManager::LayerOf(int kind) const {
    switch (kind) {
        case 1:
            return LayerUI.Get();
        case ScreenKind:
            return LayerScreen.Get();
        case PopupKind:
            return LayerPopup.Get();
        case NotificationKind:
            return LayerNotify.Get();
        case 5:
            return LayerLoading.Get();
        default:
            return nullptr;
    }
}

// The first template whose panel reports this id wins, so order in Prefabs matters if two share
// one. Empty references and objects without a UIPanel are passed over.
GameObject* GUIManager::TemplateOf(UI_PANEL id) const {
    for (const TemplateRef& prefab : Prefabs) {
        GameObject* object = prefab.Get();
        const UIPanel* panel = object ? object->GetComponent<UIPanel>() : nullptr;
        if (panel && panel->GetID() == id) return object;
    }
    return nullptr;
}

void GUIManager::WarnNoPanel(UI_PANEL id) {
    const std::string_view name = EnumToString(id);
    Log::Warning("GUIManager: no panel " + std::string(name.empty() ? "?" : name) +
                 " to show (no panel manager, or no template of its class)");
}

// The order matters: the layer is checked before any list is touched, and a panel is listed only
// once it surely exists. The caller gets it switched on but must still make it appear, as
// GoBackLastScreen does with OnAppear.
UIPanel* GUIManager::NewPanel(UI_PANEL id, bool forceCreateNew) {
    const std::string_view name = EnumToString(id);
    const int kind = GameHelper::GetPanelType(name);
    Canvas* layer = LayerOf(kind);
    if (!layer) {
        Log::Warning("GUIManager: panel " + std::string(name.empty() ? "?" : name) +
                     " has no layer to go on (kind " + std::to_string(kind) + ")");
        return nullptr;
    }
    auto found = run->initiedPanels.find(id);
    if (forceCreateNew && found != run->initiedPanels.end()) {
        if (UIPanel* old = found->second.Get()) {
            old->Close();
            // Gone at the end of the frame; no list may name it until then.
            Dismiss(old);
            // Dismiss covers popups and notifications only, so the screen stack needs its own
            // removal.
            Remove(run->screenStack, old);
            Object::Destroy(old->GetGameObject());
        }
        run->initiedPanels.erase(found);
        // erase has invalidated the iterator; pointing it at the end makes the lookup below build
        // a new panel.
        found = run->initiedPanels.end();
    }
    // An entry can outlive its panel; the dead reference reads as null here and the panel is built
    // afresh.
    UIPanel* panel = found != run->initiedPanels.end() ? found->second.Get() : nullptr;
    if (!panel) {
        GameObject* prefab = TemplateOf(id);
        GameObject* object =
            prefab ? GameObject::Instantiate(prefab, layer->GetTransform(), false) : nullptr;
        panel = object ? object->GetComponent<UIPanel>() : nullptr;
        if (!panel) {
            Log::Warning("GUIManager: no template for panel " + std::string(name));
            // Without this, an instance lacking a UIPanel would stay behind on the layer with
            // nothing tracking it.
            if (object) Object::Destroy(object);
            return nullptr;
        }
        run->initiedPanels[id] = panel;
    }

    // A notification that is already listed keeps its place, whereas a popup is taken out and
    // added again at the end, because GetTopPopup reads the last entry as the topmost.
    if (kind == NotificationKind) {
        auto& list = run->showingNotifications;
        if (std::none_of(list.begin(), list.end(),
                         [panel](const Ref<UIPanel>& p) { return p.Get() == panel; }))
            list.emplace_back(panel);
    } else if (kind == PopupKind) {
        Remove(run->showingPopups, panel);
        run->showingPopups.emplace_back(panel);
    } else {
        // Must be read before the stack changes, since afterwards the top is the new panel itself.
        // Asking for the screen already on top does not close it.
        UIPanel* current = GetCurrentScreen();
        if (current && current != panel && current->GetGameObject()->ActiveSelf())
            current->Close(false);
        auto& stack = run->screenStack;
        // A screen appears in the stack once at most: with A, B, C on it, asking for B gives A, C,
        // B, so going back from B leads to C.
        if (std::any_of(stack.begin(), stack.end(),
                        [panel](const Ref<UIPanel>& p) { return p.Get() == panel; }))
            stack = MakeElementToTopStack(panel, stack);
        else
            stack.emplace_back(panel);
    }
    panel->GetTransform()->SetSiblingIndex(-1);
    panel->GetGameObject()->SetActive(true);
    return panel;
}

// Returns a new list without dead references and with top at the end; the order of the others is
// kept.
std::vector<Ref<UIPanel>> GUIManager::MakeElementToTopStack(
    UIPanel* top, const std::vector<Ref<UIPanel>>& stack) {
    std::vector<Ref<UIPanel>> result;
    for (const Ref<UIPanel>& p : stack)
        if (p.Get() && p.Get() != top) result.push_back(p);
    result.emplace_back(top);
    return result;
}

// Can be null even when the stack has entries, if the panel on top has been destroyed.
UIPanel* GUIManager::GetCurrentScreen() const {
    auto& stack = run->screenStack;
    return stack.empty() ? nullptr : stack.back().Get();
}

// Pops and closes the current screen, then shows the next live one below it. With A, B on the
// stack, B is closed and A reopened; with A alone the stack runs empty and MainScreen is asked for
// instead.
void GUIManager::GoBackLastScreen() {
    auto& stack = run->screenStack;
    if (!stack.empty()) {
        Ref<UIPanel> top = stack.back();
        stack.pop_back();
        if (UIPanel* panel = top.Get()) panel->Close(false);
    }
    while (!stack.empty() && !stack.back().Get()) stack.pop_back();
    const UI_PANEL next = stack.empty() ? UI_PANEL::MainScreen : stack.back()->GetID();
    // Checked here so that a setup without a main screen template ends quietly, without the
    // warning NewPanel would log.
    if (stack.empty() && !TemplateOf(UI_PANEL::MainScreen)) return;
    if (UIPanel* panel = NewPanel(next, false)) panel->OnAppear(0.0f);
}

// Finds panels that have been built, open or closed, and never builds one.
UIPanel* GUIManager::GetPanel(UI_PANEL id) const {
    auto found = run->initiedPanels.find(id);
    return found != run->initiedPanels.end() ? found->second.Get() : nullptr;
}

// Walks from newest to oldest and skips popups that have been destroyed without being dismissed.
UIPanel* GUIManager::GetTopPopup() const {
    auto& popups = run->showingPopups;
    for (auto it = popups.rbegin(); it != popups.rend(); ++it)
        if (UIPanel* panel = it->Get()) return panel;
    return nullptr;
}

void GUIManager::Dismiss(UIPanel* panel) {
    Remove(run->showingPopups, panel);
    Remove(run->showingNotifications, panel);
}

void GUIManager::DismissTopPopup() {
    if (UIPanel* panel = GetTopPopup()) {
        panel->Close();
        Dismiss(panel);
    }
}

// Does nothing for a panel not yet built. A screen closed this way keeps its place on the screen
// stack.
void GUIManager::DismissPanelByID(UI_PANEL id) {
    if (UIPanel* panel = GetPanel(id)) {
        panel->Close();
        Dismiss(panel);
    }
}

void GUIManager::ClearGUI(bool destroy) {
    run->shown.clear();
    // Closing a panel checks the queue, which may open another: take a copy first.
    std::vector<Ref<UIPanel>> panels;
    for (const auto& [id, panel] : run->initiedPanels) panels.push_back(panel);
    // Emptied before the loop below, so a queue check made while a panel closes finds nothing to
    // open.
    run->queuePopup.clear();
    for (const Ref<UIPanel>& ref : panels)
        if (UIPanel* panel = ref.Get()) {
            panel->Close();
            Dismiss(panel);
        }
    // Without destroy, the closed panels stay in initiedPanels for reuse and the screen stack is
    // kept.
    if (!destroy) return;
    // Each reference is resolved again, as closing may already have destroyed the panel.
    for (const Ref<UIPanel>& ref : panels)
        if (UIPanel* panel = ref.Get()) Object::Destroy(panel->GetGameObject());
    run->initiedPanels.clear();
    run->showingPopups.clear();
    run->showingNotifications.clear();
    run->screenStack.clear();
}

// An empty action is turned away because calling an empty std::function throws. With no popup
// showing, the action at the front of the queue runs before this returns.
void GUIManager::AddPopupQueue(std::function<void()> action) {
    if (!action) return;
    run->queuePopup.push_back(std::move(action));
    CheckPopupQueue();
}

void GUIManager::CheckPopupQueue() {
    // Dead references go first; a popup destroyed without Dismiss would otherwise block the queue
    // for good.
    Remove(run->showingPopups, nullptr);
    if (!run->showingPopups.empty() || run->queuePopup.empty()) return;
    // Taken off the queue before it runs, so an action that queues or checks again works on the
    // entries after it. One call starts one action directly; if that opens no popup, the rest wait
    // for the next check.
    std::function<void()> next = std::move(run->queuePopup.front());
    run->queuePopup.pop_front();
    next();
}

void GUIManager::StartLoading() {
    if (GameObject* cover = LoadingUI.Get()) cover->SetActive(true);
}

void GUIManager::FinishLoading() {
    if (GameObject* cover = LoadingUI.Get()) cover->SetActive(false);
}

void GUIManager::ShowGUI() {
    if (Canvas* popups = LayerPopup.Get()) popups->SetEnabled(true);
    if (Canvas* screens = LayerScreen.Get()) screens->SetEnabled(true);
}

// Switches only the popup and screen canvases. The panels, their lists and the queue are
// untouched, so ShowGUI brings back what was there; notifications and the loading layer stay
// visible.
void GUIManager::HideGUI() {
    if (Canvas* popups = LayerPopup.Get()) popups->SetEnabled(false);
    if (Canvas* screens = LayerScreen.Get()) screens->SetEnabled(false);
}

void GUIManager::ReloadCamera() {
    // Screen-space canvases draw over whatever camera renders; the camera is kept for the
    // world-space markers the map view places.
    if (!MainCamera) MainCamera = Camera::Main();
}

bool GUIManager::HasElementAtMousePos() const {
    return UIHitTest::HasElementAtPosition(Input::PointerPosition());
}

// The name is recorded as a request, before anything is shown, so ShownScreens lists it whether or
// not the screen comes up.
void GUIManager::ShowPlayScreen() {
    run->shown.emplace_back("PlayScreen");
    PlayScreen::Show();
    NotificationOverlay::Show();
}

void GUIManager::ShowOfflineIncomePopup(int incomeAmount) {
    run->shown.emplace_back("OfflineIncomePopup");
    PopupOfflineIncome::Show(incomeAmount);
}

void GUIManager::ShowRatingPopup() {
    run->shown.emplace_back("RatingPopup");
    PopupRating::Show();
}

// The gift popup is settled through a static call, the offline income popup only if an instance
// exists.
void GUIManager::SettleRewardsInFlight() {
    PopupGift::SettleInFlight();
    if (PopupOfflineIncome* offline = PopupOfflineIncome::Instance()) offline->SettleInFlight();
}

// Null as long as there is no play screen, so callers must check.
INotificationIcon* GUIManager::NotificationIcon() {
    PlayScreen* screen = PlayScreen::Instance();
    return screen ? screen->NotificationIcon() : nullptr;
}
