/*
 * Turns stick input into walking, and turns whatever the character stands on into work. Trigger
 * contacts open a subscription group per tracked region; container state changes in that group
 * start coroutines that move items between container and hands, or drain a money pile into the
 * gameplay data. Two maps in the per-instance state tie this together: the tracked regions and the
 * containers with a running loop. Awake must come first, since it caches the mover, the transform
 * and the movement matrix that walking reads. Thief mode, fishing mode and the catch sequence each
 * suspend parts of this work.
 */
#include "game/player/PlayerController.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/Tweens.h"
#include "game/config/GameplayConfig.h"
#include "game/foundation/RunTally.h"
#include "game/items/MoneyCollection.h"
#include "game/items/MoneyItem.h"
#include "game/items/PickupableItem.h"
#include "game/persistence/AgentStateData.h"
#include "game/persistence/GameplayData.h"
#include "game/regions/InteractRegion.h"
#include "game/regions/ItemContainerInteractRegion.h"
#include "game/regions/TriggerInteractRegion.h"
#include "game/services/SoundPlayer.h"
#include "game/services/TbVibrate.h"

namespace {

using AnimationType = CharacterAnimationController::AnimationType;

// The camera's heading: the Euler y angle of a camera looking down onto the map.
float YawOf(const glm::quat& rotation) {
    const glm::vec3 forward = rotation * glm::vec3(0.0f, 0.0f, 1.0f);
    // Looking straight down leaves no horizontal part to measure, so the heading falls back to
    // zero. Otherwise a forward of (1, 0, 0) gives 90 degrees and (0, 0, 1) gives 0.
    if (forward.x * forward.x + forward.z * forward.z < 1e-8f) return 0.0f;
    return std::atan2(forward.x, forward.z);
}

glm::quat Nlerp(glm::quat from, glm::quat to, float t) {
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way round. The blend is shorter than unit length, hence the normalize.
    if (glm::dot(from, to) < 0.0f) to = -to;
    return glm::normalize(from * (1.0f - t) + to * t);
}

}  // namespace

Transform* PlayerController::MiddleBodyPoint() const {
    // Falls back to the character's own transform, so flying bills have a target even when no
    // chest point is set.
    if (::Transform* point = middleBodyPoint.Get()) return point;
    return GetTransform();
}

bool PlayerController::IsExchanging(const ::ItemContainer* container) const {
    return state->ExchangingItemContainerLookup.count(container) > 0;
}

bool PlayerController::IsTrackingRegion(const InteractRegion* region) const {
    return state->InteractEventSubscriptions.count(region) > 0;
}

void PlayerController::Awake() {
    characterController = GetComponent<CharacterMover>();
    if (!characterController.Get())
        Log::Warning("PlayerController: no CharacterMover on the character; it cannot walk");
    playerTransform = GetTransform();
    if (GameObject* weapon = weaponRoot.Get()) weapon->SetActive(false);

    glm::quat cameraRotation(1.0f, 0.0f, 0.0f, 0.0f);
    IGameplayManager* manager = IGameplayManager::Instance();
    // The main camera wins, then the manager's stored rotation; with neither, the identity
    // rotation gives a heading of zero.
    if (Camera* camera = Camera::Main())
        cameraRotation = camera->GetTransform()->Rotation();
    else if (manager)
        cameraRotation = manager->CameraRotation();
    // Only the heading is used, so the camera's downward tilt never pushes movement into the
    // ground. With a heading of 90 degrees, stick up (0, 0, 1) becomes (1, 0, 0). It is computed
    // once, so later camera turns do not change the stick's directions.
    skewedMovementMatrix =
        glm::rotate(glm::mat4(1.0f), YawOf(cameraRotation), glm::vec3(0.0f, 1.0f, 0.0f));

    if (manager && manager->Data()) {
        auto [config, stateData] = manager->Data()->LoadPlayerStateData();
        playerConfig = config;
        playerStateData = stateData;
        // The base speed holds until ApplyUpgrades replaces it with the value for the current
        // upgrade level.
        if (playerConfig) movementSpeed = playerConfig->MovementSpeed;
    } else {
        Log::Warning("PlayerController: no gameplay state; upgrades and money are not applied");
    }
    if (playerStateData)
        state->StateSubscription = playerStateData->ObservableState().Subscribe(
            [this](const Rx::Unit&) { ApplyUpgrades(); });

    if (::ItemContainer* hands = itemContainer.Get()) {
        // Set up before the subscription below, so the carry pose follows hands that already have
        // their type and item kind.
        hands->Initialize(ContainerType::Both, ItemType::Any);
        state->HandStateSubscription =
            hands->ObservableState().Subscribe([this](const ContainerState& handState) {
                SetCarry(handState != ContainerState::Empty);
            });
    } else {
        Log::Warning("PlayerController: no hand container; the character carries nothing");
    }

    IsGameControlled = false;
    // Registered last, so the manager receives a character whose references, matrix and hands are
    // already set up.
    if (manager) manager->RegisterPlayer(this);
}

// Reads both levels afresh on each notification, so it does not matter which upgrade changed.
// Needs both the config and the saved state, and otherwise leaves speed and capacity alone.
void PlayerController::ApplyUpgrades() {
    if (!playerConfig || !playerStateData) return;
    const int handLevel = playerStateData->HandCapacityUpgradeState.CurrentUpgradeLevel;
    const int speedLevel = playerStateData->MovementSpeedUpgradeState.CurrentUpgradeLevel;
    if (::ItemContainer* hands = itemContainer.Get())
        hands->SetCapacity(playerConfig->HandCapacityUpgradeConfig.IntValueAtLevel(handLevel),
                           true);
    movementSpeed = playerConfig->MovementSpeedUpgradeConfig.FloatValueAtLevel(speedLevel);
    if (CharacterAccessoriesController* accessories = accessoriesController.Get())
        accessories->SetGlovesAndBootsSkin(handLevel, speedLevel);
}

void PlayerController::Update() {
    // The stick is not read at all here, and moveLastFrame keeps its value: a character that was
    // walking before and walks on afterwards does not count as starting to move.
    if (IsGameControlled) return;
    Walk();
}

void PlayerController::Walk() {
    const float h = Input::GetAxis("Horizontal");
    const float v = Input::GetAxis("Vertical");
    // The zero w makes this a pure rotation, so the vector keeps the stick's length.
    const glm::vec3 direction = glm::vec3(skewedMovementMatrix * glm::vec4(h, 0.0f, v, 0.0f));
    // Compares squared lengths: a deflection of 0.02 gives 0.0004 and walks, while 0.005 gives
    // 0.000025 and stands.
    if (glm::dot(direction, direction) > MoveThresholdSqr) {
        // The direction is not normalized, so a lighter push walks slower: half deflection at
        // speed 7 and bias 1 passes a vector of length 3.5.
        if (CharacterMover* mover = characterController.Get())
            mover->SimpleMove(direction * movementSpeed * movementSpeedMultiplierBias);
        if (::Transform* node = playerTransform.Get()) {
            const glm::quat facing =
                glm::angleAxis(std::atan2(direction.x, direction.z), glm::vec3(0.0f, 1.0f, 0.0f));
            // With a factor of 0.6 about 40 percent of the turn is left after one frame, 16
            // percent after two and 6 percent after three, so the turn starts fast and settles
            // softly.
            node->SetLocalRotation(Nlerp(node->LocalRotation(), facing, TurnFactor));
        }
        // Requested on each walking frame; the animation controller ignores a repeat of its last
        // request, so the clip is not restarted.
        PlayAnimation(AnimationType::Walk);
        // Fires on the change from standing to walking only. The fishing wait listens for this, so
        // holding the stick must not emit again every frame.
        if (!moveLastFrame) {
            state->TransitionToMoveFromIdle.OnNext(Rx::Unit{});
            moveLastFrame = true;
        }
    } else {
        PlayAnimation(AnimationType::Idle);
        moveLastFrame = false;
    }
}

void PlayerController::PlayAnimation(AnimationType type) {
    if (CharacterAnimationController* animation = animationController.Get())
        animation->PlayAnimation(type);
}

void PlayerController::SetCarry(bool carry) {
    if (CharacterAnimationController* animation = animationController.Get())
        animation->SetCarryState(carry);
}

// Works the pose out from what the hands hold now, for use after a mode that forced the arms down.
void PlayerController::SetCarryFromHands() {
    if (::ItemContainer* hands = itemContainer.Get())
        SetCarry(hands->State() != ContainerState::Empty);
}

void PlayerController::OnTriggerEnter(Collider* other) {
    // Thief mode blocks new regions and pickups here. Exits are not blocked, so a region still
    // hears that the character left.
    if (isInThiefMode || !other) return;
    if (other->CompareTag(InteractRegion::RegionTag)) {
        if (InteractRegion* region = other->GetComponent<InteractRegion>()) EnterRegion(region);
    } else if (other->CompareTag(PickupableItem::PickupTag)) {
        TryPickup(other);
    }
}

void PlayerController::OnTriggerExit(Collider* other) {
    if (!other || !other->CompareTag(InteractRegion::RegionTag)) return;
    if (InteractRegion* region = other->GetComponent<InteractRegion>()) LeaveRegion(region);
}

void PlayerController::EnterRegion(InteractRegion* region) {
    auto& groups = state->InteractEventSubscriptions;
    // A second enter for a tracked region does nothing, not even OnEnter, so its container is
    // never watched twice.
    if (groups.count(region) > 0) return;
    auto* itemRegion = dynamic_cast<ItemContainerInteractRegion*>(region);
    // Other kinds of region only get OnEnter. A trigger region's group starts out empty; it is
    // there so that a fishing wait can be tied to the region.
    if (itemRegion || dynamic_cast<TriggerInteractRegion*>(region)) {
        // The group goes into the map before the container is watched, because a money loop
        // started from that subscription looks the group up to attach its sound.
        auto& group = groups[region];
        group = std::make_unique<Rx::CompositeDisposable>();
        if (itemRegion && itemRegion->ItemContainer())
            WatchContainer(itemRegion->ItemContainer(), *group, region);
    }
    // Called last, so whatever the region sets off in response, such as entering a fishing site,
    // already finds the group.
    region->OnEnter();
}

// The order matters: the subscriptions go first, so no state change can start a new loop while the
// old one is being stopped. A region that was never tracked skips both steps and just gets OnExit.
void PlayerController::LeaveRegion(InteractRegion* region) {
    auto& groups = state->InteractEventSubscriptions;
    if (auto it = groups.find(region); it != groups.end()) {
        // Moved out first: disposing may run code that looks at the map.
        std::unique_ptr<Rx::CompositeDisposable> group = std::move(it->second);
        groups.erase(it);
        group->Dispose();
    }
    if (auto* itemRegion = dynamic_cast<ItemContainerInteractRegion*>(region)) {
        auto& loops = state->ExchangingItemContainerLookup;
        if (auto it = loops.find(itemRegion->ItemContainer()); it != loops.end()) {
            RoutineHandle handle = it->second;
            // The handle is copied and the entry erased before Stop, so code run by the stop sees
            // the container as free.
            loops.erase(it);
            handle.Stop();
        }
    }
    region->OnExit();
}

void PlayerController::WatchContainer(::ItemContainer* container, Rx::CompositeDisposable& group,
                                      const InteractRegion* region) {
    // Subscriptions can outlive the container, so they hold a Ref and check it on each state
    // change. The raw region pointer is only a map key further on and is never dereferenced.
    Ref<::ItemContainer> watched = container;
    // Money never passes through the hands: its bills fly to the chest and become a balance. The
    // choice is made once on entering, so a later change of the container's item type counts only
    // from the next enter.
    if (container->ItemType == ItemType::Money) {
        group.Add(container->ObservableState().Subscribe(
            [this, watched, region](const ContainerState& containerState) {
                if (::ItemContainer* pile = watched.Get())
                    StartMoneyCollection(pile, containerState, region);
            }));
    } else {
        group.Add(container->ObservableState().Subscribe(
            [this, watched](const ContainerState& containerState) {
                if (::ItemContainer* site = watched.Get()) StartExchange(site, containerState);
            }));
    }
}

bool PlayerController::HandsEnabled() const {
    const ::ItemContainer* hands = itemContainer.Get();
    return hands && hands->ContainerEnabled;
}

bool PlayerController::HandsFull() const {
    const ::ItemContainer* hands = itemContainer.Get();
    return !hands || hands->IsFull();
}

void PlayerController::StartExchange(::ItemContainer* container, ContainerState containerState) {
    // Disabled hands, as in thief or fishing mode, start no exchange even if the container
    // changes.
    if (!HandsEnabled()) return;
    auto& loops = state->ExchangingItemContainerLookup;
    // Stays null when there is nothing to do: an empty source, a full sink, or a container that is
    // neither a pure source nor a pure sink.
    ExchangeStep step = nullptr;
    if (container->Type == ContainerType::Source && containerState != ContainerState::Empty)
        step = &PlayerController::TakeOne;
    else if (container->Type == ContainerType::Sink && containerState != ContainerState::Full)
        step = &PlayerController::GiveOne;
    // While a loop is recorded for this container, further state changes add no second one, which
    // would double the exchange rate.
    if (!step || loops.count(container) > 0) return;
    RoutineHandle handle = RoutineScheduler::Run(this, ExchangeLoop(container, step));
    // A loop that finished in its first step leaves no entry behind.
    if (handle.IsRunning()) loops[container] = handle;
}

// Erasing a missing key does nothing, so a loop that ends before its entry is recorded can call
// this as well.
void PlayerController::EndLoop(const ::ItemContainer* container) {
    state->ExchangingItemContainerLookup.erase(container);
}

bool PlayerController::TakeOne(::ItemContainer* source) {
    ::ItemContainer* hands = itemContainer.Get();
    // Checked before the removal, so full hands leave the source untouched.
    if (!hands || hands->IsFull()) return false;
    Item* item = nullptr;
    if (!source->RemoveItem(item) || !item) return false;
    hands->AddItem(item);
    SoundPlayer::Instance().Shot(TYPE_SOUND::Pop);
    TbVibrate::Haptic(HapticKind::RigidImpact);
    return true;
}

bool PlayerController::GiveOne(::ItemContainer* sink) {
    ::ItemContainer* hands = itemContainer.Get();
    if (!hands || sink->IsFull()) return false;
    const ::ItemType kind = sink->ItemType;
    Item* item = nullptr;
    // A sink for any kind takes whatever the hands give up; a sink with a fixed kind asks for that
    // kind alone, and the loop ends when the hands have none left.
    const bool removed =
        kind == ::ItemType::Any ? hands->RemoveItem(item) : hands->RemoveItem(kind, item);
    if (!removed || !item) return false;
    if (!sink->AddItem(item)) {
        // The sink refused after all; the item goes straight back into the hands.
        hands->AddItem(item, ItemMoveOption::Instant());
        return false;
    }
    SoundPlayer::Instance().Shot(TYPE_SOUND::Drip);
    TbVibrate::Haptic(HapticKind::RigidImpact);
    return true;
}

Routine PlayerController::ExchangeLoop(Ref<::ItemContainer> container, ExchangeStep step) {
    // The entry is keyed by the container as it was: a container destroyed mid-loop reads as
    // null here and must not leave its entry behind.
    const ::ItemContainer* key = container.Get();
    const float throttle = key ? container->ItemExchangeThrottleDuration() : 0.0f;
    // The Ref is tested again after each wait, since the container may be gone by then. The first
    // move happens without waiting: a throttle of 0.2 moves items at 0, 0.2 and 0.4 seconds, while
    // zero moves them all in one go.
    while (container.Get() && (this->*step)(container.Get()))
        if (throttle > 0.0f) co_await WaitForSeconds(throttle);
    EndLoop(key);
}

// Static, so landing callbacks need to carry only the amount and do not depend on the character
// still existing.
void PlayerController::AddMoney(int amount) {
    // The keeper's takings: the checkout's pile, the ATM, bills picked up.
    if (amount > 0) RunTally::NoteProgress();
    IGameplayManager* manager = IGameplayManager::Instance();
    if (manager && manager->Data()) manager->Data()->AddMoney(amount);
}

void PlayerController::FlyBillToChest(Item* bill, float duration, float delay, bool hop,
                                      std::function<void()> onLanded) {
    // A null bill also drops `onLanded`, so a caller that pays on landing must pay for a missing
    // bill itself, as MoneyLoop does.
    if (!bill) return;
    ItemMoveOption option;
    option.Duration = duration;
    option.Delay = delay;
    option.Jump = hop;
    option.JumpHeight = hop ? ItemMoveOption::DefaultJumpHeight : 0.0f;
    option.DestroyAfterMove = true;
    bill->MoveTo(MiddleBodyPoint(), option, std::move(onLanded));
}

void PlayerController::StartMoneyCollection(::ItemContainer* container,
                                            ContainerState containerState,
                                            const InteractRegion* region) {
    // Bills do not go into the hands, yet disabled hands still block collecting, which keeps money
    // out of reach in thief and fishing mode.
    if (containerState == ContainerState::Empty || !HandsEnabled()) return;
    auto& loops = state->ExchangingItemContainerLookup;
    if (loops.count(container) > 0) return;
    // Recorded before the first step, which may already end the loop and remove it.
    loops[container] = RoutineHandle();
    RoutineHandle handle = RoutineScheduler::Run(this, MoneyLoop(container, region));
    // Looked up again rather than assigned by key: a loop that already finished has removed its
    // entry, and putting it back would block later collections from this pile.
    if (auto it = loops.find(container); it != loops.end()) it->second = handle;
}

Routine PlayerController::MoneyLoop(Ref<::ItemContainer> pile, const InteractRegion* region) {
    const ::ItemContainer* key = pile.Get();
    const float throttle = key ? pile->ItemExchangeThrottleDuration() : 0.0f;
    // Without a throttle the whole pile is emptied in one go, and each bill pays its own value
    // when it lands.
    if (throttle <= 0.0f) {
        int flyingBills = 0;
        Item* item = nullptr;
        while (pile.Get() && pile->RemoveItem(item)) {
            const int value = MoneyCollection::UnitValue(item);
            if (!item) {
                // A compact pile's unit without a bill of its own pays at once.
                AddMoney(value);
                continue;
            }
            FlyBillToChest(item, MoneyFlightDuration, 0.0f, false, [value] { AddMoney(value); });
            ++flyingBills;
            // Pulses at bills 10, 20, 30, 40 and 50, then no more, so a huge pile does not flood
            // the device with vibration.
            if (flyingBills % BillsPerMoneyPulse == 0 &&
                flyingBills <= BillsPerMoneyPulse * MaxMoneyPulses)
                TbVibrate::Haptic(HapticKind::RigidImpact);
        }
        EndLoop(key);
        co_return;
    }

    // The sound belongs to the region's group too, so leaving the region silences it.
    auto sound = std::make_shared<Rx::Disposable>(
        SoundPlayer::Instance().StartPitchedSound(TYPE_SOUND::Money));
    // The group and the end of the loop can each dispose the sound, so both share ownership. If
    // the region is not tracked, only the end of the loop stops it.
    if (auto it = state->InteractEventSubscriptions.find(region);
        it != state->InteractEventSubscriptions.end())
        it->second->Add(Rx::Disposable::Create([sound] { sound->Dispose(); }));

    // The loop waits once per chunk, and chunks grow so large piles speed up: eleven chunks of 5
    // units (55), then eleven of 10 (110), then 15 each. The first 165 units therefore take 22
    // waits.
    int chunkSize = FirstMoneyChunkSize;
    int chunkCount = 0;
    int billsInChunk = 0;
    int pendingAmount = 0;
    Item* item = nullptr;
    while (pile.Get() && pile->RemoveItem(item)) {
        pendingAmount += MoneyCollection::UnitValue(item);
        // No landing action here, because the chunk's total is paid below; paying on landing too
        // would count the bill twice.
        if (item) FlyBillToChest(item, MoneyFlightDuration, 0.0f, false, nullptr);
        ++billsInChunk;
        if (billsInChunk >= chunkSize) {
            billsInChunk = 0;
            if (++chunkCount >= MoneyChunksPerSize) {
                chunkCount = 0;
                chunkSize += MoneyChunkGrowth;
            }
            // Paid before waiting, so leaving the region during the wait loses nothing.
            AddMoney(pendingAmount);
            pendingAmount = 0;
            co_await WaitForSeconds(throttle);
        }
        TbVibrate::Haptic(HapticKind::RigidImpact);
    }
    // Pays the last, partly filled chunk. With 7 units worth 10 each, 50 was paid at the fifth
    // unit and the other 20 is paid here.
    if (pendingAmount > 0) AddMoney(pendingAmount);
    sound->Dispose();
    EndLoop(key);
}

void PlayerController::TryPickup(Collider* other) {
    auto* item = other->GetComponent<PickupableItem>();
    // The touched collider may sit on a child of the item, so the parents are searched too.
    if (!item) item = other->GetComponentInParent<PickupableItem>();
    ::ItemContainer* hands = itemContainer.Get();
    // Every condition is tested before OnPickup, so an item that cannot be taken is left as it
    // was.
    if (!item || !hands || !hands->ContainerEnabled || !item->IsPickupable() || hands->IsFull())
        return;
    item->OnPickup();
    hands->AddItem(item);
    SoundPlayer::Instance().Shot(TYPE_SOUND::Pop);
    TbVibrate::Haptic(HapticKind::RigidImpact);
}

void PlayerController::ToggleThiefMode(bool on) {
    if (on) {
        // Set before the regions are left, so an enter that arrives meanwhile is already ignored.
        isInThiefMode = true;
        // LeaveRegion erases from the map, so the keys are copied first; looping over the map
        // itself would use an erased iterator.
        std::vector<InteractRegion*> regions;
        for (auto& entry : state->InteractEventSubscriptions)
            regions.push_back(const_cast<InteractRegion*>(entry.first));
        for (InteractRegion* region : regions) LeaveRegion(region);
        if (GameObject* weapon = weaponRoot.Get()) weapon->SetActive(true);
        if (::ItemContainer* hands = itemContainer.Get()) hands->SetEnabled(false);
        SetCarry(false);
    } else {
        isInThiefMode = false;
        if (GameObject* weapon = weaponRoot.Get()) weapon->SetActive(false);
        // Only the hands and the pose come back here. The regions left when the mode began are not
        // entered again by this call; that takes a new trigger enter.
        if (::ItemContainer* hands = itemContainer.Get()) hands->SetEnabled(true);
        SetCarryFromHands();
    }
}

void PlayerController::ToggleVisibility(bool visible, bool playFX) {
    if (GameObject* body = bodyRoot.Get()) body->SetActive(visible);
    if (playFX)
        if (GameObject* poof = poofFXObject.Get()) poof->SetActive(true);
}

void PlayerController::ToggleFishingMode(bool on) {
    if (GameObject* rod = fishingRodRoot.Get()) rod->SetActive(on);
    if (GameObject* hat = fishingHatRoot.Get()) hat->SetActive(on);
    if (::ItemContainer* hands = itemContainer.Get()) hands->SetEnabled(!on);
    if (on) {
        SetCarry(false);
        // So the stick that brought the character here cannot walk it away in the same instant.
        if (IGameplayManager* manager = IGameplayManager::Instance()) {
            manager->ToggleJoystickInput(false);
            Tweens::DelayedCall(JoystickLockAfterFishing, [] {
                // The manager is looked up again when the delay ends, as the one found earlier may
                // no longer exist.
                if (IGameplayManager* current = IGameplayManager::Instance())
                    current->ToggleJoystickInput(true);
            }).SetTarget(this);
        }
    } else {
        SetCarryFromHands();
    }
    // When fishing starts, Idle has to be requested before the flag below is set, because the
    // controller drops ordinary requests from then on.
    PlayAnimation(AnimationType::Idle);
    if (CharacterAnimationController* animation = animationController.Get())
        animation->IsExternallyControlled = on;
}

void PlayerController::OnEnterFishingSite(std::function<void()> tryLeave,
                                          const InteractRegion* region) {
    if (!tryLeave) {
        Log::Warning("PlayerController: OnEnterFishingSite without a leave action; ignored");
        return;
    }
    // First ends the subscription after one event, so `tryLeave` runs at most once. The stream
    // fires only on the change from standing, so a character still walking has to stop and set off
    // again.
    Rx::Disposable wait = state->TransitionToMoveFromIdle.AsObservable().First().Subscribe(
        [tryLeave](const Rx::Unit&) { tryLeave(); });
    auto& groups = state->InteractEventSubscriptions;
    // In a tracked region's group the wait dies when the region is left; otherwise it lasts until
    // the character walks or is destroyed.
    if (auto it = groups.find(region); it != groups.end())
        it->second->Add(std::move(wait));
    else
        state->LooseSubscriptions.Add(std::move(wait));
}

void PlayerController::OnEnterFishingSite(IFishingSpot* fishingSite,
                                          TriggerInteractRegion* interactRegion) {
    if (!fishingSite) {
        Log::Warning("PlayerController: OnEnterFishingSite without a fishing site; ignored");
        return;
    }
    // The wait may last long, so both ends are held as Refs and checked when it fires, in case
    // either has been destroyed.
    Ref<IFishingSpot> spot = fishingSite;
    Ref<PlayerController> self = this;
    OnEnterFishingSite(
        [spot, self] {
            if (IFishingSpot* site = spot.Get())
                if (PlayerController* player = self.Get()) site->TryLeave(player);
        },
        interactRegion);
}

void PlayerController::PlayCatchThiefAnimation(const glm::vec3& thiefPoint,
                                               std::function<void()> doneAction) {
    ::Transform* node = playerTransform.Get();
    if (!node) return;
    // Stops Update from walking, which would otherwise turn the character and replace the catch
    // animation during the sequence.
    IsGameControlled = true;
    PlayAnimation(AnimationType::Idle);
    glm::vec3 toThief = thiefPoint - node->Position();
    // Height is dropped so the character turns about the vertical axis only and stays upright.
    toThief.y = 0.0f;
    glm::quat facing = node->Rotation();
    // A thief at the same spot gives no direction, so the present facing is kept.
    if (glm::dot(toThief, toThief) > 1e-8f)
        facing = glm::angleAxis(std::atan2(toThief.x, toThief.z), glm::vec3(0.0f, 1.0f, 0.0f));
    glm::quat from = node->Rotation();
    // Picks the nearer of the two equal quaternions; otherwise a 90 degree turn could be measured
    // as 270 and take three times as long.
    if (glm::dot(from, facing) < 0.0f) facing = -facing;
    const float angle = glm::degrees(glm::angle(glm::normalize(glm::inverse(from) * facing)));
    // At 360 degrees per second a quarter turn takes 0.25 seconds, so the catch starts at 0.25 and
    // the hit lands 0.7 later, at 0.95.
    const float turnDuration = angle / CatchTurnDegreesPerSecond;

    Sequence sequence = Tweens::NewSequence();
    sequence.Append(Tweens::RotateQuaternion(node, facing, turnDuration).SetEase(Ease::Linear));
    sequence.AppendCallback([this] { PlayAnimation(AnimationType::Catch); });
    sequence.AppendInterval(CatchHitDelay);
    sequence.AppendCallback([this, doneAction = std::move(doneAction)] {
        if (GameObject* hit = hitFXObject.Get()) {
            if (::Transform* impact = hitFXImpactPoint.Get())
                hit->GetTransform()->SetPosition(impact->Position());
            hit->SetActive(true);
        }
        SoundPlayer::Instance().Shot(TYPE_SOUND::Whack);
        TbVibrate::Haptic(HapticKind::HeavyImpact);
        // Control returns before `doneAction` runs, so an action that takes control again is not
        // overridden.
        IsGameControlled = false;
        if (doneAction) doneAction();
    });
    // Ties the sequence to this object, so OnDestroy can kill it before a callback uses a
    // destroyed character.
    sequence.SetTarget(this);
}

void PlayerController::PlayCatchThiefAnimation(::Transform* thiefPoint,
                                               std::function<void()> doneAction) {
    ::Transform* node = playerTransform.Get();
    // With no thief transform the character's own position is passed, which gives a zero
    // direction: the facing stays and the catch still plays.
    PlayCatchThiefAnimation(
        thiefPoint ? thiefPoint->Position() : (node ? node->Position() : glm::vec3(0.0f)),
        std::move(doneAction));
}

Rx::Observable<Rx::Unit> PlayerController::ObserveItemPickedUpFirstTime(::ItemType itemType) const {
    Ref<::ItemContainer> hands = itemContainer.Get();
    // Without hands the stream completes and never reports a pickup.
    if (!hands.Get()) return Rx::Observable<Rx::Unit>::Empty();
    return hands->ObservableState()
        .Where([hands, itemType](const ContainerState&) {
            // The state only tells how full the hands are, not which kinds they hold, so each
            // change prompts a look at the contents.
            return hands.Get() && hands->ContainsItem(itemType);
        })
        .First()
        .AsUnitObservable();
}

Rx::Observable<Rx::Unit> PlayerController::ObserveItemPickedUpAndDispensedFirstTime(
    ::ItemType itemType) const {
    Ref<::ItemContainer> hands = itemContainer.Get();
    if (!hands.Get()) return Rx::Observable<Rx::Unit>::Empty();
    return Rx::Observable<Rx::Unit>::Create([hands, itemType](Rx::Observer<Rx::Unit> observer) {
        // Created per subscription, so each subscriber waits for its own pickup before it can see
        // the item go.
        auto pickedUp = std::make_shared<bool>(false);
        return hands->ObservableState()
            .Where([hands, itemType, pickedUp](const ContainerState&) {
                if (!hands.Get()) return false;
                const bool holds = hands->ContainsItem(itemType);
                // The change that shows the item only sets the flag; a later one must show it
                // gone. Lacks, holds, holds, lacks thus fires on the fourth.
                if (!*pickedUp) {
                    *pickedUp = holds;
                    return false;
                }
                return !holds;
            })
            .First()
            .AsUnitObservable()
            .Subscribe(std::move(observer));
    });
}

void PlayerController::CollectMoneyItems(const std::vector<MoneyItem*>& moneyItems) {
    for (MoneyItem* bill : moneyItems) {
        if (!bill) continue;
        // Read now, because the bill is destroyed at the end of its flight; the callback keeps the
        // number and not the bill.
        const int amount = bill->HoldingAmount;
        // Random delays spread the bills out; with up to 0.2 seconds of delay and 0.5 of flight,
        // the last lands after about 0.7.
        FlyBillToChest(bill, HandedMoneyFlightDuration, Random::Range(0.0f, HandedMoneyMaxDelay),
                       true, [amount] { AddMoney(amount); });
    }
}

void PlayerController::CollectVisualMoneyItems(const std::vector<MoneyItem*>& moneyItems,
                                               int moneyAmount) {
    for (MoneyItem* bill : moneyItems)
        FlyBillToChest(bill, HandedMoneyFlightDuration, Random::Range(0.0f, HandedMoneyMaxDelay),
                       true, nullptr);
    // Paid once as a total, whatever the number of bills, even for an empty list. At 0.6 seconds
    // it falls among the landings, which come between 0.5 and 0.7.
    Tweens::DelayedCall(VisualMoneyPayDelay, [moneyAmount] {
        AddMoney(moneyAmount);
    }).SetTarget(this);
}

void PlayerController::OnDestroy() {
    auto& groups = state->InteractEventSubscriptions;
    // Disposing can change the map, so each group is taken out and erased first, and the loop
    // starts again from the front instead of holding an iterator.
    while (!groups.empty()) {
        std::unique_ptr<Rx::CompositeDisposable> group = std::move(groups.begin()->second);
        groups.erase(groups.begin());
        group->Dispose();
    }
    state->StateSubscription.Dispose();
    state->HandStateSubscription.Dispose();
    state->LooseSubscriptions.Dispose();
    // Completed after the fishing waits are disposed, so only outside subscribers see the stream
    // end.
    state->TransitionToMoveFromIdle.OnCompleted();
    Tweens::Kill(this);
    state->ExchangingItemContainerLookup.clear();
    // Comes after the subscriptions are gone, so no container change can start a new loop once
    // these are stopped.
    RoutineScheduler::StopAll(this);
}
