/*
 * Lets one fisher at a time stand at the site and catch fish onto a pile until it is full.
 * Initialize first settles whether the site is workable, then ties the pile and the interact
 * region to the methods: a completed hold leads to TryEnter, leaving the region to TryLeave, and a
 * pile with room to TryStartFishing. The routine ends by itself when the pile is full or the
 * fisher is gone, so both entering and the pile's state changes start it again. These paths share
 * currentFisher and a single routine handle.
 */
#include "game/sites/FishingSite.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/routine/RoutineRunner.h"
#include "game/config/GameplayConfig.h"
#include "game/config/SiteConfigs.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/player/CharacterAnimationController.h"

using AnimationType = CharacterAnimationController::AnimationType;

const SiteConfig* FishingSite::Config() const { return config.Get(); }

Faunel::Data::SiteStateData* FishingSite::StateData() const { return run->stateData.get(); }

Rx::Observable<ContainerState> FishingSite::ContainerStateObservable() const {
    if (::ItemContainer* pile = fishItemContainer.Get()) return pile->ObservableState();
    return {};
}

// Needs the gameplay data, the config and an identifier, whose key selects the state record. If
// one is missing, StateData() stays null.
void FishingSite::InitializeConfigAndData() {
    Faunel::Data::GameplayData* data = GameplayData();
    if (!data) return;
    const std::string name = GetGameObject()->Name();
    if (!config) {
        Log::Error("FishingSite: '" + name + "' has no config (a FishingSite record by name)");
        return;
    }
    const UniqueGuidRef* id = ID();
    if (!id) {
        Log::Error("FishingSite: '" + name + "' has no identifier; it has no state record");
        return;
    }
    run->stateData = data->LoadFishingSiteStateData(id->Key(), *config.Get());
}

// Stops at the first thing missing. It also fills fishItemConfig and fishTemplate, so CatchFish
// depends on this having succeeded.
bool FishingSite::CheckWorkable() {
    const std::string name = GetGameObject()->Name();
    auto fail = [&name](const std::string& what) {
        Log::Error("FishingSite: '" + name + "' " + what + "; nobody can fish there");
        return false;
    };
    if (!config) return fail("has no config");
    if (!fishItemContainer.Get()) return fail("is missing fishItemContainer");
    if (!interactRegion.Get()) return fail("is missing interactRegion");
    if (!fisherStandPoint.Get()) return fail("is missing fisherStandPoint");
    IGameplayManager* manager = IGameplayManager::Instance();
    const GameplayConfig* gameplay = manager ? manager->Config() : nullptr;
    run->fishItemConfig = gameplay ? gameplay->Item.GetItem(::ItemType::Fish) : nullptr;
    if (!run->fishItemConfig) return fail("has no item record for Fish");
    AssetDatabase* assets = AssetDatabase::Current();
    std::string error;
    run->fishTemplate =
        assets ? assets->GetTemplate(run->fishItemConfig->ObjectPrefab, error) : nullptr;
    if (!run->fishTemplate.Get() || !run->fishTemplate->GetComponent<Item>())
        return fail("cannot make fish from the template '" + run->fishItemConfig->ObjectPrefab +
                    "'" + (error.empty() ? std::string() : " (" + error + ")"));
    return true;
}

void FishingSite::Initialize() {
    Site::Initialize();
    run->workable = CheckWorkable();
    if (!run->workable) return;
    fishItemContainer->Initialize(ContainerType::Source, ::ItemType::Fish);
    // Taking fish from a full pile restarts a routine that had ended for lack of room. With nobody
    // fishing, the new routine ends at once.
    run->subscriptions.Add(fishItemContainer->ObservableState()
                               .Where([](ContainerState s) { return s != ContainerState::Full; })
                               .Subscribe([this](ContainerState) { TryStartFishing(); }));
    run->subscriptions.Add(interactRegion->HoldCompletedObservable().Subscribe([this] {
        if (IFisherman* player = Player()) TryEnter(player);
    }));
    // TryLeave acts only for the current fisher, so the player walking out does not disturb
    // another one fishing here.
    run->subscriptions.Add(interactRegion->EnterStateObservable()
                               .Where([](bool entered) { return !entered; })
                               .Subscribe([this](bool) {
                                   if (IFisherman* player = Player()) TryLeave(player);
                               }));
}

IFisherman* FishingSite::Player() {
    IGameplayManager* manager = IGameplayManager::Instance();
    return manager ? dynamic_cast<IFisherman*>(manager->Player()) : nullptr;
}

bool FishingSite::TryEnter(IFisherman* fisher) {
    if (!fisher || !run->workable || run->currentFisher.Get()) return false;
    // Claimed before TryStartFishing, because the routine ends at once when it finds no fisher.
    run->currentFisher = fisher;
    fisher->ToggleFishingMode(true);
    if (::Transform* body = fisher->Transform()) {
        ::Transform* stand = fisherStandPoint.Get();
        body->SetPosition(stand->Position());
        body->SetRotation(stand->Rotation());
    }
    if (CharacterAnimationController* animation = fisher->AnimationController())
        animation->PlayAnimationExternalMode(AnimationType::FishIdle);
    fisher->OnEnterFishingSite(this, interactRegion.Get());
    TryStartFishing();
    return true;
}

bool FishingSite::TryLeave(IFisherman* fisher) {
    IFisherman* current = run->currentFisher.Get();
    if (!current || current != fisher) return false;
    run->currentFisher = nullptr;
    fisher->ToggleFishingMode(false);
    StopFishing();
    return true;
}

bool FishingSite::IsAssignableToFisherStaff() const {
    const ::ItemContainer* pile = fishItemContainer.Get();
    return !*FishingTaskAssigned && pile && !pile->IsFull();
}

void FishingSite::TryStartFishing() {
    // Both the pile's stream and TryEnter come here, so a running routine is left alone; a second
    // one would double the catch.
    if (!run->workable || run->fishingRoutine.IsRunning()) return;
    run->fishingRoutine = Routines::Start(this, FishingRoutine());
}

void FishingSite::StopFishing() {
    Routines::Stop(run->fishingRoutine);
    run->fishingRoutine = RoutineHandle();
}

Routine FishingSite::FishingRoutine() {
    if (!run->currentFisher.Get()) co_return;
    // Applies to every start of the routine, so also when fishing resumes after a full pile.
    co_await WaitForSeconds(FirstCatchDelay);
    while (true) {
        const ::ItemContainer* pile = fishItemContainer.Get();
        // Checked again after every wait, since the fisher may have left or the pile filled
        // meanwhile.
        if (!run->currentFisher.Get() || !pile || pile->IsFull()) break;
        CatchFish();
        // The flight time is added to the configured pause: 0.5 and 2 seconds would give a fish
        // every 2.5.
        co_await WaitForSeconds(fishCatchDuration + config->FishingDuration);
    }
}

void FishingSite::CatchFish() {
    ::Transform* parent = fishSpawnRoot.Get() ? fishSpawnRoot.Get() : Transform();
    ::Transform* center =
        fishSpawnRegionCenterPoint.Get() ? fishSpawnRegionCenterPoint.Get() : Transform();
    // The point in the unit circle is scaled by the radius and laid flat: (0.5, -0.2) at radius 3
    // lands 1.5 along x and -0.6 along z from the centre.
    const auto [x, z] = Random::InsideUnitCircle();
    const glm::vec3 point = center->Position() + glm::vec3(x, 0.0f, z) * fishSpawnRegionRadius;
    // A quarter turn about x plus a random heading of up to 180 degrees; glm takes radians, hence
    // the conversion.
    const glm::quat rotation =
        glm::quat(glm::radians(glm::vec3(90.0f, Random::Range(0.0f, 180.0f), 0.0f)));

    GameObject* copy = GameObject::Instantiate(run->fishTemplate.Get(), point, rotation, parent);
    if (Item* fish = copy->GetComponent<Item>()) {
        ItemMoveOption option;
        option.Duration = fishCatchDuration;
        option.Delay = CatchDelay;
        option.Jump = true;
        option.JumpHeight = fishCatchJumpHeight;
        option.DontReparent = false;
        option.DestroyAfterMove = false;
        fishItemContainer->AddItem(fish, option);
    }
    if (IFisherman* fisher = run->currentFisher.Get())
        if (CharacterAnimationController* animation = fisher->AnimationController())
            animation->PlayAnimationExternalMode(AnimationType::FishReel);
    if (GameObject* splash = waterSplashFX.Get()) {
        splash->GetTransform()->SetPosition(point);
        // Switching off first makes an effect that is still on start over; the ripple below is
        // only moved.
        splash->SetActive(false);
        splash->SetActive(true);
    }
    if (GameObject* ripple = waterRippleFX.Get()) ripple->GetTransform()->SetPosition(point);
}

void FishingSite::OnDestroy() {
    // The callbacks hold a bare `this`, so they are ended before the base teardown.
    run->subscriptions.Dispose();
    Site::OnDestroy();
}
