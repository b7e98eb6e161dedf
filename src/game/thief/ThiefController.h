#pragma once

#include <functional>
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/nav/NavAgent.h"
#include "engine/routine/Routine.h"
#include "engine/rx/Disposable.h"
#include "game/items/ItemContainer.h"
#include "game/player/CharacterAnimationController.h"
#include "game/player/IThiefCatcher.h"
#include "game/world/GameplayInterfaces.h"

class Collider;

namespace Faunel::Thief {

// A thief's life: it appears at what it came for with the camera on it and the stick hidden,
// takes its loot into its hand, runs for an escape point of its kind, and only then can be
// caught, by the first "Player" or "SecurityStaff" that touches its sensor. Caught, it falls and
// gives the loot back; escaped, it goes with it. However it ends, the registry is told that the
// zoo has no active thief and the stick is shown again.
class ThiefController : public Component {
public:
    static constexpr float CameraWatchDuration = 1.5f;
    static constexpr float TakeDuration = 0.5f;
    static constexpr float RunWatchDuration = 1.0f;
    static constexpr float CameraReleaseDuration = 1.0f;
    // From the start of the theft until the sensor wakes: the stick is hidden all along.
    static constexpr float UncatchableDuration =
        CameraWatchDuration + TakeDuration + RunWatchDuration + CameraReleaseDuration;
    static constexpr float EscapeCheckInterval = 0.2f;
    static constexpr int HandCapacity = 20;
    static constexpr const char* PlayerTag = "Player";
    static constexpr const char* SecurityStaffTag = "SecurityStaff";

    ThiefController(const ThiefController&) = default;

    virtual ThiefType Type() const = 0;

    ::ItemContainer* ItemContainer() const { return itemContainer.Get(); }
    NavAgent* Agent() const { return run->agent.Get(); }
    // Where the thief will be in `timeSpan` seconds at its present velocity.
    glm::vec3 SampleFuturePosition(float timeSpan) const;
    bool IsDestinationReached() const;
    // Stands on `point` at once, turned the way it faces.
    void WarpToPoint(::Transform* point);

    // Running for its escape point, sensor awake: a touch now catches it.
    bool IsCatchable() const;
    bool IsCaught() const { return run->caught; }
    // Took something on its way in (bills or an animal).
    bool HasStolen() const { return run->stolen; }

    // The first catcher to touch the sensor: the thief stops, its catcher plays the catch, and
    // the caught routine of its kind follows. Later touches do nothing.
    void OnCatched(IThiefCatcher* catcher);

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(Collider* other) override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("itemContainer", itemContainer);
        a("animationController", animationController);
        a("sensorCollider", sensorCollider);
        a("vCamFollow", vCamFollow);
    }

protected:
    ThiefController() = default;

    // Goes to its start point and begins the theft (or removes itself when there is nothing
    // to take).
    virtual void Begin() = 0;
    // Step two of the theft: takes the loot into the hand. False ends the thief at once.
    virtual bool Steal() = 0;
    // Runs once the catcher's catch has landed; ends by destroying the thief.
    virtual Routine CaughtRoutine(Ref<IThiefCatcher> catcher) = 0;

    void StartTheft();
    // Counts a theft that took something; once per thief.
    void MarkStolen();
    void PlayAnimation(CharacterAnimationController::AnimationType type);
    void SetCarry(bool carry);
    // A caught thief lets its arms drop for good, whatever its hand still holds.
    void HideCarryPose();
    void DestroyThief();
    IGameplayManager* Registry() const;

    Ref<::ItemContainer> itemContainer;
    Ref<CharacterAnimationController> animationController;
    Ref<GameObject> sensorCollider;
    Ref<GameObject> vCamFollow;

private:
    Routine TheftRoutine();
    // Escaped: the loot goes with the thief.
    void Escape();
    void ToggleCameraWatch(bool on);

    struct Runtime {
        Ref<NavAgent> agent;
        Rx::Disposable handStateSubscription;
        bool caught = false;
        bool stolen = false;
        bool escapeRunStarted = false;
        bool carryHidden = false;
    };
    PerInstance<Runtime> run;
};

}  // namespace Faunel::Thief
