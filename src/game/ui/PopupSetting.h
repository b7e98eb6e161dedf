#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/OnOffToggleButton.h"
#include "game/ui/UIPanel.h"

// The music and sound volumes and the haptics switch. A change takes effect at once (the
// settings-changed signal applies it); the settings are saved when the popup closes.
class PopupSetting final : public UIPopupPanel {
public:
    UI_PANEL GetID() const override { return UI_PANEL::PopupSetting; }

    // The popup while it is open, or null.
    static PopupSetting* Instance();
    static PopupSetting* Show();

    Slider* MusicSlider() const { return musicSlider.Get(); }
    Slider* SoundSlider() const { return soundSlider.Get(); }
    OnOffToggleButton* HapticToggle() const { return hapticToggleButton.Get(); }

    void OnAppear(float dismissTimer = 0.0f) override;
    void OnDisappear() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        UIPopupPanel::Describe(a);
        a("musicSlider", musicSlider);
        a("soundSlider", soundSlider);
        a("hapticToggleButton", hapticToggleButton);
    }

private:
    void Unwire();

    Ref<Slider> musicSlider;
    Ref<Slider> soundSlider;
    Ref<OnOffToggleButton> hapticToggleButton;

    struct Runtime {
        UIEvent<float>::ListenerId musicListener = 0;
        UIEvent<float>::ListenerId soundListener = 0;
        UIEvent<bool>::ListenerId hapticListener = 0;
    };
    PerInstance<Runtime> run;
    static inline Ref<PopupSetting> instance;
};
