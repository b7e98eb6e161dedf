#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/AttentionDot.h"

// The zone selector on the play screen: a button that fans the zones' buttons out beside it, each
// showing whether its zone is bought, with "You are here" under the zone the player is in.
// Pressing another zone that is bought travels there; the current zone and locked ones do
// nothing. All positions are anchored positions among the selector's own children.
class ZoneSelectContainer final : public Component {
public:
    struct ZoneButtonEntry {
        Ref<RectTransform> RootTransform;
        Ref<::Button> Button;
        Ref<GameObject> UnlockedLayer;
        Ref<GameObject> LockedLayer;

        template <class A>
        void Describe(A& a) {
            a("RootTransform", RootTransform);
            a("Button", Button);
            a("UnlockedLayer", UnlockedLayer);
            a("LockedLayer", LockedLayer);
        }
    };

    // How far the marker's text slides out to the right of the marker.
    static constexpr float YouAreHereTextShift = 60.0f;

    ZoneSelectContainer() = default;
    ZoneSelectContainer(const ZoneSelectContainer&) = default;

    // The index of the zone whose button was pressed, before the travel is asked for.
    UIEvent<int> ZoneButtonClicked;

    bool IsOpen() const { return isOpen; }
    Button* ZoneSelectButton() const { return zoneSelectButton.Get(); }
    const ZoneButtonEntry* Entry(int zoneIndex) const;
    // The total length of the open animation.
    float OpenDuration() const;

    void Toggle();
    // Every zone button hidden at once; no animation.
    void CloseImmediately();
    // Shows each zone's bought or locked look.
    void RefreshButtons();
    void OnZoneButtonClicked(int index);

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("zoneSelectButton", zoneSelectButton);
        a("zoneButtonEntries", zoneButtonEntries);
        a("zoneButtonPlaceholders", zoneButtonPlaceholders);
        a("zoneButtonHidePosition", zoneButtonHidePosition);
        a("youAreHereTransform", youAreHereTransform);
        a("youAreHereTextTransform", youAreHereTextTransform);
        a("arrowCanvasGroup", arrowCanvasGroup);
        a("attentionDot", attentionDot);
        a("youAreHereHoverLine", youAreHereHoverLine);
        a("youAreHereTextHolderPoint", youAreHereTextHolderPoint);
        a("zoneIconMoveDuration", zoneIconMoveDuration);
        a("zoneIconMoveSpacingDelay", zoneIconMoveSpacingDelay);
        a("arrowIconFadeDuration", arrowIconFadeDuration);
        a("youAreHereMoveDuration", youAreHereMoveDuration);
        a("youAreHereTextMoveDuration", youAreHereTextMoveDuration);
    }

    float zoneIconMoveDuration = 0.2f;
    float zoneIconMoveSpacingDelay = 0.08f;
    float arrowIconFadeDuration = 0.2f;
    float youAreHereMoveDuration = 0.1f;
    float youAreHereTextMoveDuration = 0.1f;

private:
    void PlayOpen();
    void PlayClose();
    void ShowYouAreHere(bool shown);
    // The zone the player is in, or -1 outside a zone.
    int CurrentZone() const;

    Ref<::Button> zoneSelectButton;
    std::vector<ZoneButtonEntry> zoneButtonEntries;
    std::vector<Ref<RectTransform>> zoneButtonPlaceholders;
    Ref<RectTransform> zoneButtonHidePosition;
    Ref<RectTransform> youAreHereTransform;
    Ref<RectTransform> youAreHereTextTransform;
    Ref<CanvasGroup> arrowCanvasGroup;
    Ref<AttentionDot> attentionDot;
    Ref<RectTransform> youAreHereHoverLine;
    Ref<RectTransform> youAreHereTextHolderPoint;
    bool isOpen = false;

    struct Runtime {
        UIEvent<>::ListenerId toggleListener = 0;
        std::vector<UIEvent<>::ListenerId> zoneListeners;
    };
    PerInstance<Runtime> run;
};
