#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/json/JsonTraits.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/config/ConfigEnums.h"

class GUIManager;

// Every screen and popup of the interface: a canvas built once from its template by the panel
// manager, switched on and animated in when it appears, animated out and switched off when it
// closes. A panel subscribes to what it shows in RegisterEvent and lets go in UnregisterEvent.
//
// The animations move the Root node by one screen (in), or a quarter of one (out), scale it
// between 0.94 and 1, or fade RootGraphic; without a RootGraphic a fade does nothing at all,
// not even its completion.
class UIPanel : public Component {
public:
    enum class ANIM_IN : int32_t {
        NONE = 0,
        FROM_TOP = 1,
        FROM_LEFT = 2,
        FROM_RIGHT = 3,
        FROM_BOT = 4,
        FADE_ALPHA = 5,
        FROM_SCALE = 6,
    };
    enum class ANIM_OUT : int32_t {
        NONE = 0,
        TO_TOP = 1,
        TO_LEFT = 2,
        TO_RIGHT = 3,
        TO_BOT = 4,
        FADE_ALPHA = 5,
        TO_SCALE = 6,
    };
    static constexpr float SmallScale = 0.94f;
    // A panel coming in from the top fades in over this share of its move.
    static constexpr float FadeInShare = 0.75f;
    // The share of the screen a panel moves by on its way out.
    static constexpr float OutShift = 0.25f;

    // The id the panel manager knows the panel by; NONE for a panel outside the manager.
    virtual UI_PANEL GetID() const { return UI_PANEL::NONE; }
    // Comes in; with `dismissTimer` > 0 it closes itself that many seconds later.
    virtual void OnAppear(float dismissTimer = 0.0f);
    virtual void OnAnimInComplete();
    virtual void OnDisappear();
    // Goes out and leaves the manager's lists.
    virtual void Close() { Close(true); }
    // Without `dismiss` the manager keeps it listed (a screen covered by the next one).
    void Close(bool dismiss);
    // Goes out without the disappearing step.
    void CloseImmediately();
    // The previous screen again.
    void GoBack();

    bool IsInited() const { return run->isInited; }
    bool IsCloseScheduled() const { return run->closeTween.IsActive(); }
    Rx::Observable<Rx::Unit> AnimInCompleted() const { return run->animInCompleted.AsObservable(); }
    Rx::Observable<Rx::Unit> AnimOutCompleted() const {
        return run->animOutCompleted.AsObservable();
    }
    ::RectTransform* RootNode() const { return Root.Get(); }
    CanvasGroup* RootGroup() const { return RootGraphic.Get(); }

    void Awake() override;
    void OnDestroy() override;

    bool unscaleTime = false;
    ANIM_IN animIn = ANIM_IN::NONE;
    float animInTime = 0.5f;
    float delayAnimIn = 0.0f;
    ANIM_OUT animOut = ANIM_OUT::NONE;
    float animOutTime = 0.5f;
    bool isUseCloseSound = true;
    TYPE_SOUND typeOpenSound = TYPE_SOUND::OPEN_POPUP;

    template <class A>
    void Describe(A& a) {
        a("unscaleTime", unscaleTime);
        a("animIn", animIn);
        a("animInTime", animInTime);
        a("delayAnimIn", delayAnimIn);
        a("animOut", animOut);
        a("animOutTime", animOutTime);
        a("Root", Root);
        a("RootGraphic", RootGraphic);
        a("isUseCloseSound", isUseCloseSound);
        a("typeOpenSound", typeOpenSound);
    }

protected:
    UIPanel() = default;
    UIPanel(const UIPanel&) = default;

    virtual void ScheduleClose(float timer);
    virtual void OnAnimOutComplete();
    // Switches the panel's object off.
    virtual void Hide();
    virtual void RegisterEvent() {}
    virtual void UnregisterEvent() {}

    GUIManager* Gui() const;
    void SetInited(bool inited) { run->isInited = inited; }

private:
    void AnimateIn();
    void AnimateOut();
    void CancelScheduledClose();
    // The root canvas's size in its own units: how far "one screen" is.
    glm::vec2 ScreenSize() const;
    ::Transform* RootTransform() const;

    Ref<::RectTransform> Root;
    Ref<CanvasGroup> RootGraphic;

    struct Runtime {
        bool isInited = false;
        Tween closeTween;
        Rx::Subject<Rx::Unit> animInCompleted;
        Rx::Subject<Rx::Unit> animOutCompleted;
    };
    PerInstance<Runtime> run;
};

template <>
struct Json::EnumNames<UIPanel::ANIM_IN> {
    static constexpr Json::EnumEntry<UIPanel::ANIM_IN> Entries[] = {
        {UIPanel::ANIM_IN::NONE, "NONE"},
        {UIPanel::ANIM_IN::FROM_TOP, "FROM_TOP"},
        {UIPanel::ANIM_IN::FROM_LEFT, "FROM_LEFT"},
        {UIPanel::ANIM_IN::FROM_RIGHT, "FROM_RIGHT"},
        {UIPanel::ANIM_IN::FROM_BOT, "FROM_BOT"},
        {UIPanel::ANIM_IN::FADE_ALPHA, "FADE_ALPHA"},
        {UIPanel::ANIM_IN::FROM_SCALE, "FROM_SCALE"}};
};
template <>
struct Json::EnumNames<UIPanel::ANIM_OUT> {
    static constexpr Json::EnumEntry<UIPanel::ANIM_OUT> Entries[] = {
        {UIPanel::ANIM_OUT::NONE, "NONE"},        {UIPanel::ANIM_OUT::TO_TOP, "TO_TOP"},
        {UIPanel::ANIM_OUT::TO_LEFT, "TO_LEFT"},  {UIPanel::ANIM_OUT::TO_RIGHT, "TO_RIGHT"},
        {UIPanel::ANIM_OUT::TO_BOT, "TO_BOT"},    {UIPanel::ANIM_OUT::FADE_ALPHA, "FADE_ALPHA"},
        {UIPanel::ANIM_OUT::TO_SCALE, "TO_SCALE"}};
};

// A panel over the play screen: while one is open the zoo's popup flag is up (no thief comes,
// the guide waits). Its close buttons click and close it; it closes with its body's "Close"
// animation when it has one.
class UIPopupPanel : public UIPanel {
public:
    void OnAppear(float dismissTimer = 0.0f) override;
    void OnDisappear() override;
    void OnDestroy() override;
    void Close() override;

    Button* CloseButton(size_t index = 0) const;

    template <class A>
    void Describe(A& a) {
        UIPanel::Describe(a);
        a("popupBody", popupBody);
        a("closeButtons", closeButtons);
    }

protected:
    UIPopupPanel() = default;
    UIPopupPanel(const UIPopupPanel&) = default;

private:
    void UnwireCloseButtons();

    Ref<GameObject> popupBody;
    std::vector<Ref<Button>> closeButtons;
    PerInstance<std::vector<UIEvent<>::ListenerId>> closeListeners;
};
