#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/json/JsonTraits.h"
#include "engine/pool/EventRelay.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"

// Plays a panel element's entrance and exit from data: a list of steps, each moving, scaling or
// fading Root from ValueFrom to ValueTo after its own delay. Forwards (AnimIn) runs every step
// from ValueFrom to ValueTo; backwards (AnimOut) from ValueTo to ValueFrom. Once the longest step
// is over, OnForwardFinish or OnReserveFinish fires and Root is left at the end values of that
// direction.
//
// Moves are distances from originPos, Root's local position at rest; scales are factors on all
// axes; fades are Root's alpha.
class UITweener final : public Component {
public:
    enum class ANIM {
        NONE = 0,
        MOVE_LEFT = 1,
        MOVE_RIGHT = 2,
        MOVE_UP = 3,
        MOVE_DOWN = 4,
        SCALE = 5,
        FADE = 6
    };

    struct AnimUISetup {
        ANIM Anim = ANIM::NONE;
        float Delay = 0.0f;
        float Duration = 0.0f;
        float ValueFrom = 0.0f;
        float ValueTo = 0.0f;

        template <class A>
        void Describe(A& a) {
            a("Anim", Anim);
            a("Delay", Delay);
            a("Duration", Duration);
            a("ValueFrom", ValueFrom);
            a("ValueTo", ValueTo);
        }
    };

    bool AutoPlay = false;
    // Switches this object off as each step ends: for exits that leave nothing behind.
    bool HideInFinish = false;
    Ref<CanvasGroup> Root;
    std::vector<AnimUISetup> Anims;
    EventRelay::Signal OnForwardFinish;
    EventRelay::Signal OnReserveFinish;

    UITweener() = default;
    UITweener(const UITweener&) = default;

    // From the start values, forwards.
    void AnimIn();
    // From the end values, backwards.
    void AnimOut();
    // Stops Root's tweens and puts it at the start values (ValueFrom).
    void Reset();
    // Stops Root's tweens and puts it at the end values (ValueTo).
    void Complete();
    // Plays every step from where this direction starts; the finish comes after MaxDuration.
    void PlayAnim(bool forward);
    // The largest Delay + Duration over the steps.
    float MaxDuration() const;
    const glm::vec3& OriginPos() const { return originPos; }

    void OnEnable() override;

    template <class A>
    void Describe(A& a) {
        a("AutoPlay", AutoPlay);
        a("HideInFinish", HideInFinish);
        a("Root", Root);
        a("Anims", Anims);
        a("originPos", originPos);
    }

private:
    void KillRootTweens();
    // Puts Root at each step's start (ValueFrom) or end (ValueTo) value.
    void Apply(bool endValues);
    Tween PlayStep(const AnimUISetup& step, bool forward);
    void Finish(bool forward);

    glm::vec3 originPos{0.0f};
    struct Runtime {
        // The steps of the play under way, so the finish can end any that is a hair behind it.
        std::vector<Tween> steps;
        // Counts plays, so a finish whose listener started another play leaves that one alone.
        int play = 0;
        bool warnedNoRoot = false;
    };
    PerInstance<Runtime> run;
};

template <>
struct Json::EnumNames<UITweener::ANIM> {
    static constexpr Json::EnumEntry<UITweener::ANIM> Entries[] = {
        {UITweener::ANIM::NONE, "NONE"},
        {UITweener::ANIM::MOVE_LEFT, "MOVE_LEFT"},
        {UITweener::ANIM::MOVE_RIGHT, "MOVE_RIGHT"},
        {UITweener::ANIM::MOVE_UP, "MOVE_UP"},
        {UITweener::ANIM::MOVE_DOWN, "MOVE_DOWN"},
        {UITweener::ANIM::SCALE, "SCALE"},
        {UITweener::ANIM::FADE, "FADE"}};
};
