#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/rx/Observable.h"
#include "engine/tween/Tween.h"
#include "game/animation/AnimalAnimationType.h"
#include "game/config/ConfigEnums.h"
#include "game/foundation/TweenSequenceExecutor.h"
#include "game/zoo/ZooSite.h"

struct AnimalConfig;
struct ItemConfig;

namespace Faunel::Animal {

enum class AnimalStateType : int32_t { Idle = 0, Eat = 1, PreHungry = 2, Hungry = 3 };

class AnimalStateMachine;

// One animal of an enclosure. It wanders between its idle points while it has stamina, then
// eats from the trough; when the trough has nothing for it, it walks into its cage and waits
// there hungry, out of the visitors' sight, until food comes. While it is out and about it drops
// poo now and then. Nothing of it is saved: after a restart every animal starts idle and fed.
class AnimalController final : public Component {
public:
    using DoneAction = std::function<void()>;

    static constexpr float TurnSpeed = 360.0f;
    static constexpr float WalkSpeed = 2.0f;
    // From arriving at the trough to the first bite.
    static constexpr float EatStartDelay = 0.7f;
    // No poo so soon after leaving the cage.
    static constexpr float PooDelayAfterCage = 2.5f;
    // The idle moves drawn at random.
    static constexpr std::array<AnimalAnimationType, 4> RandomIdleAnimations{
        AnimalAnimationType::IdleA, AnimalAnimationType::IdleB, AnimalAnimationType::IdleC,
        AnimalAnimationType::Spin};

    AnimalController();
    AnimalController(const AnimalController& other);
    ~AnimalController() override;

    ::AnimalType Type() const { return type; }
    // Given by the enclosure as it makes the animal; else the first record of the kind.
    const AnimalConfig* Config() const { return run->config; }
    int ID() const { return run->id; }
    ::ZooSite* ContainingZooSite() const;
    ::Transform* CagePoint() const { return run->cagePoint.Get(); }
    const std::vector<Ref<::Transform>>& IdlePoints() const { return run->idlePoints; }
    ::Transform* AnimalTransform() const;
    // The record's timings, or the defaults for an animal without a record.
    const AnimalConfig& Timings() const;

    // The enclosure calls this as it makes the animal, before its first frame.
    void Initialize(int id, ::ZooSite* containingZooSite,
                    const ::ZooSite::AnimalSiteConfigEntry& entry,
                    const AnimalConfig* animalConfig);

    AnimalStateType State() const;
    // Replays the current state, then every change.
    Rx::Observable<AnimalStateType> StateObservable() const;
    bool IsVisibleToVisitor() const { return State() != AnimalStateType::Hungry; }
    AnimalStateMachine* StateMachine() const { return run->stateMachine.get(); }

    // Turns to the point, walks there and turns to its facing; `doneAction` on arrival. The
    // chain running before is not stopped first: the new one takes over.
    void BeginMoveTo(::Transform* targetPoint, DoneAction doneAction);
    void BeginMoveToCage(DoneAction doneAction);
    // Walks to eat point `eatPointIndex`, waits, eats for the record's time and consumes the
    // food of that trough slot; `doneAction` afterwards. An index without a point ends the
    // chain at once and the done action never runs.
    void BeginEat(int eatPointIndex, DoneAction doneAction);
    void StopCurrentMovement();
    bool IsMoving() const { return run->runningSequence.IsRunning(); }

    void PlayAnimation(AnimalAnimationType animationType);
    void PlayRandomIdleAnimation();

    // Counts down to the next poo and drops it when the time comes (while idle or eating).
    void UpdatePooSpawnBehavior();
    void EnsurePooSpawnBehaviorPreLeavingCage();
    float PooSpawnTimer() const { return run->pooSpawnTimer; }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("type", type);
        a("animalAnimator", animalAnimator);
        a("pooSpawnPoint", pooSpawnPoint);
        a("animalTransform", animalTransform);
    }

private:
    // Turn to the point, walk there, turn to its facing.
    static constexpr int MoveStepCount = 3;
    Tween MoveStep(int step, ::Transform* target);
    TweenGenerator MoveSequence(Ref<::Transform> target);
    TweenGenerator EatSequence(int eatPointIndex);
    GameObject* PooTemplate();
    void TrySpawnPoo();
    void DrawPooSpawnTimer();
    void ConsumeFood(int eatPointIndex);

    ::AnimalType type = ::AnimalType::Lion;
    Ref<IAnimationPlayer> animalAnimator;
    Ref<::Transform> pooSpawnPoint;
    Ref<::Transform> animalTransform;

    struct Runtime {
        const AnimalConfig* config = nullptr;
        const ItemConfig* pooItemConfig = nullptr;
        int id = 0;
        Ref<::ZooSite> containingZooSite;
        Ref<::Transform> cagePoint;
        std::vector<Ref<::Transform>> idlePoints;
        std::unique_ptr<AnimalStateMachine> stateMachine;
        TweenSequenceExecutor runningSequence;
        Ref<GameObject> pooTemplate;
        float pooSpawnTimer = 0.0f;
        bool warnedNoPooTemplate = false;
    };
    PerInstance<Runtime> run;
};

}  // namespace Faunel::Animal
