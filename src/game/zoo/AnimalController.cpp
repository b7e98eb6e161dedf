/*
 * Moves one animal between its points, feeds it from the site's trough and drops poo into the
 * site's container. Awake creates the state machine, which Start and Update then drive, so Awake
 * must come first. Walks and meals are coroutines that yield one tween at a time, and a done
 * action tells the caller when they end. The current one is held in a single shared handle, which
 * is why a new order stops the old one first.
 */
#include "game/zoo/AnimalController.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/tween/Tweens.h"
#include "game/config/GameplayConfig.h"
#include "game/items/PickupableItem.h"
#include "game/zoo/AnimalStateMachine.h"
#include "game/zoo/ZooSite.h"

namespace Faunel::Animal {

namespace {

const GameplayConfig* GameplayConfiguration() {
    IGameplayManager* manager = IGameplayManager::Instance();
    return manager ? manager->Config() : nullptr;
}

// Facing along the point's forward direction, kept level.
glm::quat LevelFacing(const ::Transform& point, const glm::quat& fallback) {
    glm::vec3 forward = point.Rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    forward.y = 0.0f;
    // A point looking straight up or down has no level direction left, and normalizing a zero
    // vector would give invalid numbers.
    if (glm::dot(forward, forward) < 1e-8f) return fallback;
    return glm::quatLookAtLH(glm::normalize(forward), glm::vec3(0.0f, 1.0f, 0.0f));
}

float Draw(const glm::vec2& minMax) { return Random::Range(minMax.x, minMax.y); }

}  // namespace

AnimalController::AnimalController() = default;
AnimalController::AnimalController(const AnimalController& other) = default;
AnimalController::~AnimalController() = default;

::ZooSite* AnimalController::ContainingZooSite() const { return run->containingZooSite.Get(); }

::Transform* AnimalController::AnimalTransform() const {
    if (::Transform* node = animalTransform.Get()) return node;
    return GetTransform();
}

// Never fails: without a record the shared defaults answer, so callers need no null check.
const AnimalConfig& AnimalController::Timings() const {
    static const AnimalConfig defaults;
    return run->config ? *run->config : defaults;
}

void AnimalController::Awake() {
    if (const GameplayConfig* config = GameplayConfiguration()) {
        run->pooItemConfig = config->Item.GetItem(ItemType::Poo);
        // A record already handed over by Initialize is kept, whichever of the two runs first.
        if (!run->config) run->config = config->Animal.GetItem(type);
    }
    run->stateMachine = std::make_unique<AnimalStateMachine>(*this, AnimalStateType::Idle);
    // Drawn only after the record is chosen, because the range comes from it.
    DrawPooSpawnTimer();
}

void AnimalController::Initialize(int id, ::ZooSite* containingZooSite,
                                  const ::ZooSite::AnimalSiteConfigEntry& entry,
                                  const AnimalConfig* animalConfig) {
    run->id = id;
    run->containingZooSite = containingZooSite;
    run->cagePoint = entry.CagePoint;
    run->idlePoints = entry.IdlePoints;
    // The timer drawn earlier came from the old record's range, so a different record needs a new
    // draw. The same record leaves the countdown running, and null keeps the record in place.
    if (animalConfig && animalConfig != run->config) {
        run->config = animalConfig;
        DrawPooSpawnTimer();
    }
}

void AnimalController::Start() {
    if (!run->config)
        Log::Warning("AnimalController: '" + GetGameObject()->Name() + "' has no record for " +
                     std::string(EnumToString(type)) + "; it keeps the default timings");
    run->stateMachine->Start();
}

void AnimalController::Update() { run->stateMachine->Update(); }

AnimalStateType AnimalController::State() const {
    // Before Awake there is no state machine, and the animal counts as idle.
    return run->stateMachine ? run->stateMachine->CurrentStateType() : AnimalStateType::Idle;
}

Rx::Observable<AnimalStateType> AnimalController::StateObservable() const {
    return run->stateMachine ? run->stateMachine->StateTypeObservable()
                             : Rx::Observable<AnimalStateType>();
}

// --- Movement ---

Tween AnimalController::MoveStep(int step, ::Transform* target) {
    ::Transform* body = AnimalTransform();
    switch (step) {
        case 0: {
            PlayAnimation(AnimalAnimationType::IdleA);
            // The target is taken at the body's own height, so the animal turns without tipping up
            // or down.
            glm::vec3 level = target->Position();
            level.y = body->Position().y;
            return Tweens::LookAt(body, level, TurnSpeed)
                .SetSpeedBased()
                .SetEase(Ease::Linear)
                .SetTarget(this);
        }
        case 1:
            PlayAnimation(AnimalAnimationType::Walk);
            // Speed based, so a path twice as long takes twice the time. The controller is set as
            // the tween's target so that OnDestroy can kill it.
            return Tweens::Move(body, target->Position(), WalkSpeed)
                .SetSpeedBased()
                .SetEase(Ease::Linear)
                .SetTarget(this);
        default:
            PlayAnimation(AnimalAnimationType::IdleA);
            // Having arrived, the animal turns the way the point faces; a point without a level
            // direction leaves its rotation as it is.
            return Tweens::RotateQuaternion(body, LevelFacing(*target, body->Rotation()), TurnSpeed)
                .SetSpeedBased()
                .SetEase(Ease::Linear)
                .SetTarget(this);
    }
}

// The target is taken by value so that it lives in the coroutine's frame, and it is checked before
// each step because it may vanish during the walk. Each tween is built only when its step is
// reached, so it reads the body's position at that moment.
TweenGenerator AnimalController::MoveSequence(Ref<::Transform> target) {
    for (int step = 0; step < MoveStepCount; ++step) {
        if (!target) co_return;
        co_yield MoveStep(step, target.Get());
    }
}

// Walks to the eat point, waits, plays the eating animation and then removes the food. One index
// serves both ends: index 2 walks to eat point 2 and empties place 2 of the trough. Without a site
// or such a point the sequence ends before its first step.
TweenGenerator AnimalController::EatSequence(int eatPointIndex) {
    ::ZooSite* site = ContainingZooSite();
    ::Transform* eatPoint = nullptr;
    ::Transform* foodEatPoint = nullptr;
    if (!site || !site->GetEatPoint(eatPointIndex, eatPoint, foodEatPoint)) co_return;
    Ref<::Transform> target = eatPoint;
    for (int step = 0; step < MoveStepCount; ++step) {
        if (!target) co_return;
        co_yield MoveStep(step, target.Get());
    }
    // An empty delayed call serves as a plain pause between steps.
    co_yield Tweens::DelayedCall(EatStartDelay, [] {}).SetTarget(this);
    PlayAnimation(AnimalAnimationType::Eat);
    co_yield Tweens::DelayedCall(Timings().EatDuration, [] {}).SetTarget(this);
    // The food goes only after the whole eating time, so a meal stopped earlier leaves it in the
    // trough.
    ConsumeFood(eatPointIndex);
}

// Looks the trough up again, since the site may have changed during the meal; an empty place or a
// missing trough is passed over quietly.
void AnimalController::ConsumeFood(int eatPointIndex) {
    ::ZooSite* site = ContainingZooSite();
    ItemContainer* trough = site ? site->FoodContainer() : nullptr;
    if (!trough) return;
    Item* item = nullptr;
    if (trough->RemoveItemAt(eatPointIndex, item) && item) item->DestroyItem(true);
}

void AnimalController::BeginMoveTo(::Transform* targetPoint, DoneAction doneAction) {
    // With no point nothing starts and doneAction is not run.
    if (!targetPoint) {
        Log::Warning("AnimalController: '" + GetGameObject()->Name() +
                     "' was sent to a point that does not exist");
        return;
    }
    run->runningSequence = TweenSequenceExecutor::Execute(MoveSequence(targetPoint));
    run->runningSequence.OnComplete(std::move(doneAction));
}

void AnimalController::BeginMoveToCage(DoneAction doneAction) {
    // The old sequence is stopped before its handle is overwritten; otherwise two sequences could
    // move the same body.
    StopCurrentMovement();
    BeginMoveTo(run->cagePoint.Get(), std::move(doneAction));
}

void AnimalController::BeginEat(int eatPointIndex, DoneAction doneAction) {
    StopCurrentMovement();
    run->runningSequence = TweenSequenceExecutor::Execute(EatSequence(eatPointIndex));
    run->runningSequence.OnComplete(std::move(doneAction));
}

void AnimalController::StopCurrentMovement() { run->runningSequence.Stop(); }

void AnimalController::PlayAnimation(AnimalAnimationType animationType) {
    IAnimationPlayer* animator = animalAnimator.Get();
    if (!animator) return;
    const int32_t trigger = AnimalAnimationTriggerId(animationType);
    animator->ResetTrigger(trigger);
    animator->SetTrigger(trigger);
}

void AnimalController::PlayRandomIdleAnimation() {
    // Relies on the upper bound being exclusive: with three animations the pick is 0, 1 or 2. The
    // list must not be empty.
    const int pick = Random::Range(0, static_cast<int>(RandomIdleAnimations.size()));
    PlayAnimation(RandomIdleAnimations[static_cast<size_t>(pick)]);
}

// --- Poo ---

void AnimalController::DrawPooSpawnTimer() {
    run->pooSpawnTimer = Draw(Timings().PooReleaseDurationMinMax);
}

// The timer is tested before it is lowered, so the drop comes one call after it runs out: 0.01 s
// left and a 0.02 s frame give -0.01, and the next call spawns. A new interval is drawn even if
// nothing could be dropped, so a full container is not retried every frame.
void AnimalController::UpdatePooSpawnBehavior() {
    if (run->pooSpawnTimer <= 0.0f) {
        TrySpawnPoo();
        DrawPooSpawnTimer();
        return;
    }
    run->pooSpawnTimer -= Time::DeltaTime();
}

void AnimalController::EnsurePooSpawnBehaviorPreLeavingCage() {
    // Only lengthens the wait: if the delay were 5 s, a timer at 2 would become 5 and one at 9
    // would stay.
    run->pooSpawnTimer = std::max(run->pooSpawnTimer, PooDelayAfterCage);
}

// Looks the template up once and caches it. A failure is remembered as well, so the error is
// logged once and later calls return null without another lookup.
GameObject* AnimalController::PooTemplate() {
    if (GameObject* cached = run->pooTemplate.Get()) return cached;
    if (run->warnedNoPooTemplate) return nullptr;
    std::string problem;
    GameObject* original = nullptr;
    AssetDatabase* assets = AssetDatabase::Current();
    if (!run->pooItemConfig)
        problem = "there is no Poo item record";
    else if (!assets)
        problem = "there is no asset database";
    else
        original = assets->GetTemplate(run->pooItemConfig->ObjectPrefab, problem);
    // Checked here because TrySpawnPoo uses the component of each copy without testing it.
    if (original && !original->GetComponent<PickupableItem>()) {
        problem = "'" + run->pooItemConfig->ObjectPrefab + "' is not a pickupable item";
        original = nullptr;
    }
    if (!original) {
        run->warnedNoPooTemplate = true;
        Log::Error("AnimalController: '" + GetGameObject()->Name() +
                   "' cannot drop poo: " + problem);
        return nullptr;
    }
    run->pooTemplate = original;
    return original;
}

void AnimalController::TrySpawnPoo() {
    ::ZooSite* site = ContainingZooSite();
    ItemContainer* poo = site ? site->PooContainer() : nullptr;
    // Tested before the copy is made, so a full container costs no object.
    if (!poo || poo->IsFull()) return;
    GameObject* original = PooTemplate();
    if (!original) return;
    ::Transform* point = pooSpawnPoint.Get();
    const glm::vec3 at = point ? point->Position() : AnimalTransform()->Position();
    GameObject* copy = GameObject::Instantiate(original, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    auto* item = copy->GetComponent<PickupableItem>();
    item->SetPickupableState(true);
    // A copy the container refuses belongs to nobody and would stay in the scene, so it is
    // destroyed.
    if (!poo->AddItem(item)) Object::Destroy(copy);
}

// --- Life ---

void AnimalController::OnDisable() { StopCurrentMovement(); }

void AnimalController::OnDestroy() {
    StopCurrentMovement();
    // Catches tweens that carry this controller as target, so none goes on calling into it once it
    // is gone.
    Tweens::Kill(this);
    if (run->stateMachine) run->stateMachine->Destroy();
}

}  // namespace Faunel::Animal
