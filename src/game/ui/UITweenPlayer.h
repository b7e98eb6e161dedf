#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/pool/EventRelay.h"
#include "game/ui/UITweener.h"

// Plays several tweeners together, each from its start, and finishes once the longest is over.
// Tweeners whose objects are switched off are left out.
class UITweenPlayer final : public Component {
public:
    bool AutoPlay = false;
    std::vector<Ref<UITweener>> ListTween;
    EventRelay::Signal OnForwardFinish;
    EventRelay::Signal OnReserveFinish;

    UITweenPlayer() = default;
    UITweenPlayer(const UITweenPlayer&) = default;

    void PlayForward();
    void PlayReserve();
    // The largest MaxDuration over the tweeners.
    float MaxDuration() const;

    void OnEnable() override;

    template <class A>
    void Describe(A& a) {
        a("AutoPlay", AutoPlay);
        a("ListTween", ListTween);
    }

private:
    void Play(bool forward);
};
