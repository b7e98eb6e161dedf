#include "game/zoo/ZooSite.h"

#include <algorithm>
#include <string>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/Timers.h"
#include "game/config/GameplayConfig.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/regions/ActionInteractRegion.h"
#include "game/regions/AnimalUnlockRegion.h"
#include "game/regions/UnlockInteractRegion.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticManager.h"
#include "game/services/SoundPlayer.h"
#include "game/services/TbVibrate.h"
#include "game/zoo/AnimalController.h"

using Faunel::Animal::AnimalController;
using Faunel::Animal::AnimalStateType;

namespace {

const GameplayConfig* GameplayConfiguration() {
    IGameplayManager* manager = IGameplayManager::Instance();
    return manager ? manager->Config() : nullptr;
}

}  // namespace

const ZooSiteConfig* ZooSite::Config() const { return run->config; }

Faunel::Data::SiteStateData* ZooSite::StateData() const { return run->stateData.get(); }

Faunel::Data::ZooSiteStateData* ZooSite::ZooStateData() const { return run->stateData.get(); }

AnimalController* ZooSite::GetAnimal(int id) const {
    if (id < 0 || id >= AnimalCount()) return nullptr;
    return run->animals[static_cast<size_t>(id)].Get();
}

void ZooSite::InitializeConfigAndData() {
    const std::string& name = GetGameObject()->Name();
    if (const GameplayConfig* config = GameplayConfiguration()) {
        run->animalConfigs = config->Animal.GetItems(animalType);
        if (run->animalConfigs.empty())
            Log::Error("ZooSite: '" + name + "' keeps " + std::string(EnumToString(animalType)) +
                       ", which has no animal record; it gets no animals");
    }
    Faunel::Data::GameplayData* data = GameplayData();
    if (!data) return;
    const UniqueGuidRef* id = ID();
    if (!id) {
        Log::Error("ZooSite: '" + name + "' has no identifier, so it has no record to load");
        return;
    }
    auto [config, state] = data->LoadZooSiteStateData(id->Value.value);
    run->config = config;
    run->stateData = std::move(state);
    if (!config) {
        Log::Error("ZooSite: '" + name + "' names identifier " + std::to_string(id->Value.value) +
                   ", which has no ZooSite record; the enclosure gets no animals or visitors");
        return;
    }
    if (config->AnimalType != animalType)
        Log::Warning("ZooSite: '" + name + "' keeps " + std::string(EnumToString(animalType)) +
                     " but its record is for " + std::string(EnumToString(config->AnimalType)));
}

void ZooSite::PreInitialize() {
    const std::string& name = GetGameObject()->Name();
    if (::Transform* point = unlockInteractRegionPoint.Get()) {
        for (::Transform* child : point->Children()) Object::Destroy(child->GetGameObject());
    }
    for (const Ref<LockModel>& lock : foodContainerSlotLocks)
        if (LockModel* model = lock.Get()) model->GetGameObject()->SetActive(false);
    if (ActionInteractRegion* region = foodContainerSlotUnlockInteractRegion.Get()) region->Hide();
    if (IMapMarkerEntity* marker = MapMarker()) {
        if (!run->animalConfigs.empty()) marker->SetMarkerIcon(run->animalConfigs.front()->Icon);
        marker->SetMarkerLabel(EnumToString(animalType));
    }

    if (!foodContainer)
        Log::Error("ZooSite: '" + name + "' has no foodContainer; its animals cannot be fed");
    if (!pooContainer)
        Log::Error("ZooSite: '" + name + "' has no pooContainer; its animals drop no poo");
    if (visitPoints.size() > static_cast<size_t>(MaxVisitPointCount)) {
        Log::Warning("ZooSite: '" + name + "' has " + std::to_string(visitPoints.size()) +
                     " visitPoints; only the first " + std::to_string(MaxVisitPointCount) +
                     " are used");
        visitPoints.resize(MaxVisitPointCount);
    }
    if (std::any_of(visitPoints.begin(), visitPoints.end(),
                    [](const Ref<::Transform>& point) { return !point; }))
        Log::Warning("ZooSite: '" + name + "' has an empty entry in visitPoints; it is never used");
    if (const ZooSiteConfig* config = run->config) {
        const int needed = std::max(config->MaxAnimalCount, config->FoodContainerMaxCapacity);
        if (static_cast<int>(animalSiteConfigs.size()) < needed)
            Log::Warning("ZooSite: '" + name + "' has " + std::to_string(animalSiteConfigs.size()) +
                         " animalSiteConfigs but needs " + std::to_string(needed) +
                         " for its animals and trough slots");
        if (static_cast<int>(visitPoints.size()) < config->MaxVisitorCount)
            Log::Warning("ZooSite: '" + name + "' has fewer visitPoints than its " +
                         std::to_string(config->MaxVisitorCount) + " visitors");
    }
}

void ZooSite::Initialize() {
    Site::Initialize();
    run->initialized = true;
    const GameplayConfig* gameplay = GameplayConfiguration();
    if (!run->animalConfigs.empty()) run->foodType = run->animalConfigs.front()->FoodType;
    run->satisfyingVisitStateSubject.OnNext(CalculateSatisfyingVisitState());

    Faunel::Data::ZooSiteStateData* state = ZooStateData();
    if (ItemContainer* trough = foodContainer.Get()) {
        trough->Initialize(ContainerType::Sink, run->foodType,
                           state ? state->FoodContainerSlotCount : trough->Capacity());
        run->containerSubscriptions.Add(
            trough->ObservableState()
                .Where([](ContainerState s) { return s == ContainerState::Empty; })
                .Subscribe([this] { OnFoodContainerEmpty(); }));
    }
    if (ItemContainer* poo = pooContainer.Get()) {
        poo->Initialize(ContainerType::Source, ItemType::Poo);
        run->containerSubscriptions.Add(poo->ObservableState().DistinctUntilChanged().Subscribe(
            [this] { OnSatisfyingVisitStateChange(); }));
    }
    if (ThoughtBubbleController* bubble = cageThoughtBubbleController.Get()) {
        const ItemConfig* food = gameplay ? gameplay->Item.GetItem(run->foodType) : nullptr;
        bubble->SetIcon(food ? food->Icon : std::string(), true);
    }

    const int savedAnimals = state ? state->AnimalCount : 0;
    for (int i = 0; i < savedAnimals; ++i) SpawnAnimal();
    CheckAnimalUnlockState(false);
    CheckFoodContainerSlotUnlockState();
}

const AnimalConfig* ZooSite::GetAnimalConfigForIndex() const {
    if (run->animalConfigs.empty()) return nullptr;
    const size_t last = run->animalConfigs.size() - 1;
    return run->animalConfigs[std::min(static_cast<size_t>(AnimalCount()), last)];
}

void ZooSite::SpawnAnimal() {
    const std::string& name = GetGameObject()->Name();
    const AnimalConfig* config = GetAnimalConfigForIndex();
    if (!config) return;  // reported when the records were read
    AssetDatabase* assets = AssetDatabase::Current();
    std::string problem;
    GameObject* original = assets ? assets->GetTemplate(config->ObjectPrefab, problem) : nullptr;
    if (!assets) problem = "no asset database to load it from";
    if (original && !original->GetComponent<AnimalController>()) {
        problem = "it has no AnimalController";
        original = nullptr;
    }
    if (!original) {
        Log::Error("ZooSite: '" + name + "' cannot make its animal '" + config->ObjectPrefab +
                   "': " + problem);
        return;
    }
    ::Transform* parent = animalSpawnPoint.Get();
    if (!parent) parent = Transform();
    GameObject* copy = GameObject::Instantiate(original, parent);
    auto* animal = copy->GetComponent<AnimalController>();
    const int id = AnimalCount();
    static const AnimalSiteConfigEntry noPlaces;
    const bool hasPlaces = id < static_cast<int>(animalSiteConfigs.size());
    if (!hasPlaces)
        Log::Warning("ZooSite: '" + name + "' has no animalSiteConfigs entry for animal " +
                     std::to_string(id) + "; it has no cage or wander points");
    animal->Initialize(id, this, hasPlaces ? animalSiteConfigs[static_cast<size_t>(id)] : noPlaces,
                       config);
    run->animals.emplace_back(animal);
    run->animalStateSubscriptions.push_back(
        animal->StateObservable().Subscribe([this](AnimalStateType state) {
            OnSatisfyingVisitStateChange();
            if (state == AnimalStateType::Hungry) OnAnimalHungry();
        }));
}

// --- Visitors and thieves ---

bool ZooSite::CanBeVisited() const {
    const ZooSiteConfig* config = run->config;
    return config && AnimalCount() > 0 && run->visitorCount < config->MaxVisitorCount;
}

int ZooSite::GetAvailableVisitSlotCount() const {
    const ZooSiteConfig* config = run->config;
    return config ? config->MaxVisitorCount - run->visitorCount : 0;
}

std::vector<int> ZooSite::FreeVisitPointIndices() const {
    std::vector<int> free;
    for (size_t i = 0; i < visitPoints.size(); ++i) {
        const int index = static_cast<int>(i);
        if (visitPoints[i] && !run->occupiedVisitPointBitSet.IsSet(index)) free.push_back(index);
    }
    return free;
}

bool ZooSite::GetVisitSlot(::Transform*& visitPoint) const {
    visitPoint = nullptr;
    const ZooSiteConfig* config = run->config;
    if (!config || run->visitorCount >= config->MaxVisitorCount) return false;
    return GetThiefVisitSlot(visitPoint);
}

bool ZooSite::GetThiefVisitSlot(::Transform*& visitPoint) const {
    visitPoint = nullptr;
    const std::vector<int> free = FreeVisitPointIndices();
    if (free.empty()) return false;
    visitPoint = visitPoints[static_cast<size_t>(free.front())].Get();
    return true;
}

bool ZooSite::ReserveVisitSlot(::Transform*& visitPoint, Rx::Disposable& visitReservation) {
    visitPoint = nullptr;
    const ZooSiteConfig* config = run->config;
    if (!config || run->visitorCount >= config->MaxVisitorCount) return false;
    const std::vector<int> free = FreeVisitPointIndices();
    if (free.empty()) return false;
    const int index = free[static_cast<size_t>(Random::Range(0, static_cast<int>(free.size())))];
    run->occupiedVisitPointBitSet.SetBit(index);
    ++run->visitorCount;
    visitPoint = visitPoints[static_cast<size_t>(index)].Get();
    visitReservation = Rx::Disposable([self = Ref<ZooSite>(this), index] {
        if (ZooSite* site = self.Get()) {
            site->run->occupiedVisitPointBitSet.ClearBit(index);
            --site->run->visitorCount;
        }
    });
    return true;
}

Rx::Disposable ZooSite::RegisterVisitorObservation() {
    ++run->observingVisitorCount;
    return Rx::Disposable([self = Ref<ZooSite>(this)] {
        if (ZooSite* site = self.Get()) --site->run->observingVisitorCount;
    });
}

bool ZooSite::IsSomeAnimalVisible() const {
    return std::any_of(
        run->animals.begin(), run->animals.end(),
        [](const Ref<AnimalController>& animal) { return animal && animal->IsVisibleToVisitor(); });
}

bool ZooSite::HasPoo() const {
    const ItemContainer* poo = pooContainer.Get();
    return poo && !poo->IsEmpty();
}

float ZooSite::GetVisitFeeMultiplier() const {
    const ZooSiteConfig* config = run->config;
    if (!config) return 1.0f;
    float animalFactor = 1.0f;
    const std::vector<float>& factors = config->AnimalCountRewardMultiplier;
    if (AnimalCount() >= 1 && !factors.empty())
        animalFactor =
            factors[std::min(static_cast<size_t>(AnimalCount() - 1), factors.size() - 1)];
    return animalFactor * config->VisitRewardMultiplier;
}

bool ZooSite::CalculateSatisfyingVisitState() const {
    if (HasPoo()) return false;
    return IsSomeAnimalVisible();
}

void ZooSite::OnSatisfyingVisitStateChange() {
    run->satisfyingVisitStateSubject.OnNext(CalculateSatisfyingVisitState());
    if (ThoughtBubbleController* bubble = cageThoughtBubbleController.Get())
        bubble->SetVisibility(IsAllAnimalHungry());
}

// --- Animals ---

bool ZooSite::GetAvailableEatPointIndex(int& eatPointIndex) const {
    eatPointIndex = -1;
    const ItemContainer* trough = foodContainer.Get();
    if (!trough) return false;
    for (int i = 0; i < trough->Capacity(); ++i) {
        Item* item = nullptr;
        if (trough->GetItemAt(i, item) && item && !run->reservedEatPointBitSet.IsSet(i)) {
            eatPointIndex = i;
            return true;
        }
    }
    return false;
}

bool ZooSite::ReserveEatPoint(int& eatPointIndex, Rx::Disposable& eatReservation) {
    if (!GetAvailableEatPointIndex(eatPointIndex)) return false;
    const int index = eatPointIndex;
    run->reservedEatPointBitSet.SetBit(index);
    ++run->reservedEatPointCount;
    eatReservation = Rx::Disposable([self = Ref<ZooSite>(this), index] {
        if (ZooSite* site = self.Get()) {
            site->run->reservedEatPointBitSet.ClearBit(index);
            --site->run->reservedEatPointCount;
        }
    });
    return true;
}

bool ZooSite::GetEatPoint(int eatPointIndex, ::Transform*& eatPoint,
                          ::Transform*& foodEatPoint) const {
    eatPoint = nullptr;
    foodEatPoint = nullptr;
    if (eatPointIndex < 0 || eatPointIndex >= static_cast<int>(animalSiteConfigs.size()))
        return false;
    const ::ZooSite::AnimalSiteConfigEntry& entry =
        animalSiteConfigs[static_cast<size_t>(eatPointIndex)];
    eatPoint = entry.EatPoint.Get();
    foodEatPoint = entry.FoodEatPoint.Get();
    return eatPoint != nullptr;
}

// --- Staff, task finder and world registry ---

bool ZooSite::IsFeedStaffNeeded() const {
    const ItemContainer* trough = foodContainer.Get();
    return AnimalCount() > 0 && trough && trough->State() == ContainerState::Empty;
}

bool ZooSite::IsAllAnimalHungry() const {
    if (AnimalCount() == 0) return false;
    return std::all_of(run->animals.begin(), run->animals.end(),
                       [](const Ref<AnimalController>& animal) {
                           return animal && animal->State() == AnimalStateType::Hungry;
                       });
}

int ZooSite::CountHungryAnimals() const {
    return static_cast<int>(std::count_if(
        run->animals.begin(), run->animals.end(), [](const Ref<AnimalController>& animal) {
            return animal && animal->State() == AnimalStateType::Hungry;
        }));
}

ZooSiteInfo ZooSite::CollectInfo() {
    const ItemContainer* poo = pooContainer.Get();
    return ZooSiteInfo(this, run->visitorCount, run->observingVisitorCount, AnimalCount(),
                       CountHungryAnimals(), poo ? poo->Count() : 0);
}

Rx::Observable<ContainerState> ZooSite::PooContainerStateObservable() const {
    const ItemContainer* poo = pooContainer.Get();
    return poo ? poo->ObservableState() : Rx::Observable<ContainerState>();
}

void ZooSite::OnAnimalHungry() {
    if (IsAllAnimalHungry()) run->allAnimalHungrySubject.OnNext(Rx::Unit{});
}

void ZooSite::OnFoodContainerEmpty() {
    if (IsFeedStaffNeeded()) run->feedStaffNeededSubject.OnNext(Rx::Unit{});
}

// --- Animal count, theft and the tutorial ---

bool ZooSite::AddAnimalAtRuntime() {
    const ZooSiteConfig* config = run->config;
    Faunel::Data::ZooSiteStateData* state = ZooStateData();
    if (!config || !state) return false;
    if (!run->initialized) {
        Log::Warning("ZooSite: '" + GetGameObject()->Name() +
                     "' is not working yet; no animal was added");
        return false;
    }
    if (AnimalCount() >= config->MaxAnimalCount) return false;
    const int before = AnimalCount();
    SpawnAnimal();
    if (AnimalCount() == before) return false;
    if (auto sound = ParseEnum<TYPE_SOUND>(EnumToString(animalType)))
        SoundPlayer::Instance().Shot(*sound);
    state->AnimalCount = AnimalCount();
    UpdateStateData();
    SaveGame();
    OnSatisfyingVisitStateChange();
    CheckAnimalUnlockState(true);
    return true;
}

void ZooSite::UpdateStateData() {
    const ZooSiteConfig* config = run->config;
    Faunel::Data::ZooSiteStateData* state = ZooStateData();
    if (!config || !state) return;
    const int count = AnimalCount();
    if (count >= config->MaxAnimalCount) {
        state->CurrentAnimalUnlockState = Faunel::Data::UnlockState{true, 0};
        state->AllAnimalUnlockedOnce = true;
        if (IGameplayManager* manager = IGameplayManager::Instance())
            manager->MessageBroker().Publish(
                ZooSiteEvent{this, ZooSiteEventType::AllAnimalUnlockedOnce});
        return;
    }
    const std::vector<AnimalUnlockInfoEntry>& infos = config->AnimalUnlockInfos;
    const int price =
        count < static_cast<int>(infos.size()) ? infos[static_cast<size_t>(count)].Price : 0;
    state->CurrentAnimalUnlockState = Faunel::Data::UnlockState{false, price};
}

void ZooSite::SaveGame() {
    if (IGameplayManager* manager = IGameplayManager::Instance()) manager->SaveData();
}

bool ZooSite::RemoveAnimal(const AnimalConfig*& removedAnimalConfig) {
    removedAnimalConfig = nullptr;
    if (run->animals.empty()) return false;
    AnimalController* animal = run->animals.back().Get();
    run->animals.pop_back();
    run->animalStateSubscriptions.pop_back();
    if (animal) {
        removedAnimalConfig = animal->Config();
        Object::Destroy(animal->GetGameObject());
    }
    if (Faunel::Data::ZooSiteStateData* state = ZooStateData()) state->AnimalCount = AnimalCount();
    UpdateStateData();
    SaveGame();
    OnSatisfyingVisitStateChange();
    CheckAnimalUnlockState(false);
    return true;
}

void ZooSite::TryUnlockFirstAnimal() {
    if (AnimalCount() <= 0) AddAnimalAtRuntime();
}

void ZooSite::OnDestroy() {
    Site::OnDestroy();
    run->animalStateSubscriptions.clear();
    run->containerSubscriptions.Dispose();
    DisposeAnimalUnlockRegion();
    run->animalProgressUnlockSubscription.Dispose();
    run->animalUnlockStateCheck.Dispose();
    run->foodContainerSlotUnlockRegionSubscription.Dispose();
    run->foodContainerSlotRecheck.Dispose();
    // Ends the stream without a word: watchers are going with the scene.
    run->satisfyingVisitStateSubject = Rx::BehaviorSubject<bool>(false);
}
