/*
 * Binds two volume sliders and a haptics switch to the current session's settings. OnAppear copies
 * the stored values into the controls and subscribes to them; each change is written back to the
 * session and then announced through SettingsChanged. OnDisappear unsubscribes and has the session
 * save, while OnDestroy only unsubscribes.
 */
#include "game/ui/PopupSetting.h"

#include "engine/core/Log.h"
#include "game/foundation/EventGlobalManager.h"
#include "game/persistence/GameData.h"
#include "game/services/SoundPlayer.h"
#include "game/services/TbVibrate.h"
#include "game/ui/GUIManager.h"
#include "game/world/GameplayInterfaces.h"

namespace {

// Called after the new value is stored, so listeners that read the settings see it. With no event
// manager the value is kept but nothing is announced.
void SettingsChanged() {
    if (EventGlobalManager* events = EventGlobalManager::Instance())
        events->OnUpdateSetting.Dispatch();
}

}  // namespace

PopupSetting* PopupSetting::Instance() { return instance.Get(); }

PopupSetting* PopupSetting::Show() {
    auto* popup = GUIManager::PanelOf<PopupSetting>(UI_PANEL::PopupSetting);
    if (!popup) return nullptr;
    instance = popup;
    popup->OnAppear(0.0f);
    return popup;
}

void PopupSetting::OnAppear(float dismissTimer) {
    const bool wired = IsInited();
    UIPopupPanel::OnAppear(dismissTimer);
    // The controls were filled and wired when the popup first came up; going on would add each
    // listener a second time.
    if (wired) return;
    IGameplaySession* session = IGameplaySession::Current();
    // Without a session the popup still opens, but its controls are neither filled nor wired, and
    // the listener ids stay as they were.
    if (!session) {
        Log::Warning("PopupSetting: no session to read the settings of");
        return;
    }
    const Faunel::Data::SettingData& settings = session->Settings();
    if (Slider* music = musicSlider.Get()) {
        // Set without notifying, so that showing the stored value does not count as a change by
        // the player.
        music->SetValueWithoutNotify(settings.MusicVolume);
        run->musicListener = music->OnValueChanged.AddListener([](float value) {
            // The session is looked up anew on each change. Capturing the settings reference from
            // OnAppear would leave it dangling if the session ended while the popup was open.
            if (IGameplaySession* s = IGameplaySession::Current())
                s->Settings().MusicVolume = value;
            SettingsChanged();
        });
    }
    if (Slider* sound = soundSlider.Get()) {
        sound->SetValueWithoutNotify(settings.SoundVolume);
        run->soundListener = sound->OnValueChanged.AddListener([](float value) {
            if (IGameplaySession* s = IGameplaySession::Current())
                s->Settings().SoundVolume = value;
            SettingsChanged();
        });
    }
    if (OnOffToggleButton* haptic = hapticToggleButton.Get()) {
        haptic->SetValueWithoutNotify(settings.Haptic);
        run->hapticListener = haptic->StateUpdated.AddListener([](bool on) {
            if (IGameplaySession* s = IGameplaySession::Current()) s->Settings().Haptic = on;
            SoundPlayer::Instance().Shot(TYPE_SOUND::BUTTON);
            // Switching haptics on gives a sample pulse at once, after the setting has been
            // stored; switching them off gives none.
            if (on) TbVibrate::Haptic(HapticKind::RigidImpact);
            SettingsChanged();
        });
    }
}

void PopupSetting::OnDisappear() {
    UIPopupPanel::OnDisappear();
    Unwire();
    if (IGameplaySession* session = IGameplaySession::Current()) session->SaveUserData();
    if (instance.Get() == this) instance = nullptr;
}

void PopupSetting::Unwire() {
    if (Slider* music = musicSlider.Get()) music->OnValueChanged.RemoveListener(run->musicListener);
    if (Slider* sound = soundSlider.Get()) sound->OnValueChanged.RemoveListener(run->soundListener);
    if (OnOffToggleButton* haptic = hapticToggleButton.Get())
        haptic->StateUpdated.RemoveListener(run->hapticListener);
    // Zeroed so that no id of a removed listener is kept for a later call.
    run->musicListener = run->soundListener = run->hapticListener = 0;
}

void PopupSetting::OnDestroy() {
    UIPopupPanel::OnDestroy();
    Unwire();
    if (instance.Get() == this) instance = nullptr;
}
