#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/assets/AssetRefs.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/config/ProgressUnlock.h"
#include "game/config/SiteConfigs.h"
#include "game/foundation/BitSet32.h"
#include "game/items/ItemContainer.h"
#include "game/regions/ActionInteractRegion.h"
#include "game/sites/Site.h"
#include "game/zoo/ThoughtBubbleController.h"

struct AnimalConfig;
namespace Faunel::Data {
class ZooSiteStateData;
}
namespace Faunel::Animal {
class AnimalController;
}

class ZooSite;

enum class ZooSiteEventType : int32_t { AllAnimalUnlockedOnce = 0 };

// Published on the world registry's message broker.
struct ZooSiteEvent {
    ::ZooSite* ZooSite = nullptr;
    ZooSiteEventType Type = ZooSiteEventType::AllAnimalUnlockedOnce;
};

// What the task finder reads of an enclosure at one moment; it fills in FoodCount itself, from
// the food source it would fetch from.
class ZooSiteInfo {
public:
    ZooSiteInfo(::ZooSite* zooSite, int visitorCount, int observingVisitorCount, int animalCount,
                int hungryAnimalCount, int pooCount)
        : zooSite(zooSite),
          visitorCount(visitorCount),
          observingVisitorCount(observingVisitorCount),
          animalCount(animalCount),
          hungryAnimalCount(hungryAnimalCount),
          pooCount(pooCount) {}

    ::ZooSite* ZooSite() const { return zooSite; }
    int VisitorCount() const { return visitorCount; }
    int ObservingVisitorCount() const { return observingVisitorCount; }
    int AnimalCount() const { return animalCount; }
    int HungryAnimalCount() const { return hungryAnimalCount; }
    int PooCount() const { return pooCount; }

    int FoodCount = 0;

private:
    ::ZooSite* zooSite;
    int visitorCount;
    int observingVisitorCount;
    int animalCount;
    int hungryAnimalCount;
    int pooCount;
};

// One animal enclosure. Once the enclosure is bought its animals are bought one at a time, with
// money at a pay region or through a reward offer at a hold region, each adding one animal. It
// owns the trough (one slot per eat point; more slots come through reward offers) and the poo
// lying about, hands out the places where visitors stand and where animals eat, and tells
// whether a visit is worth it right now: no poo, and some animal that is not hiding hungry in
// its cage.
class ZooSite final : public Site {
public:
    static constexpr int MaxVisitPointCount = 16;
    // The wait before the region for the next animal appears after one was added.
    static constexpr float AnimalUnlockRecheckDelay = 3.0f;
    // The wait before a further trough slot is offered after one was added.
    static constexpr float FoodContainerSlotRecheckDelay = 3.0f;
    static constexpr float SlotLockVanishDelay = 0.5f;

    // The places of one animal position: entry i is animal i's cage and wander points, and eat
    // point i, where an animal stands to eat from trough slot i (FoodEatPoint is where that food
    // lies).
    struct AnimalSiteConfigEntry {
        using AssetFields = void;

        Ref<::Transform> EatPoint;
        Ref<::Transform> FoodEatPoint;
        Ref<::Transform> CagePoint;
        std::vector<Ref<::Transform>> IdlePoints;

        template <class A>
        void Describe(A& a) {
            a("EatPoint", EatPoint);
            a("FoodEatPoint", FoodEatPoint);
            a("CagePoint", CagePoint);
            a("IdlePoints", IdlePoints);
        }
    };

    ZooSite() = default;
    ZooSite(const ZooSite&) = default;

    ::SiteType SiteType() const override { return ::SiteType::Zoo; }
    // Null until the record is loaded, and for an identifier the configuration lacks.
    const ZooSiteConfig* Config() const override;
    Faunel::Data::SiteStateData* StateData() const override;
    Faunel::Data::ZooSiteStateData* ZooStateData() const;

    ::AnimalType AnimalType() const { return animalType; }
    // The food of the enclosure's first animal record; Any until the enclosure works.
    ::ItemType FoodType() const { return run->foodType; }
    ItemContainer* FoodContainer() const { return foodContainer.Get(); }
    ItemContainer* PooContainer() const { return pooContainer.Get(); }
    ::Transform* FoodLoadPoint() const { return foodLoadPoint.Get(); }
    ::Transform* PooCollectPoint() const { return pooCollectPoint.Get(); }
    ThoughtBubbleController* CageThoughtBubble() const { return cageThoughtBubbleController.Get(); }

    // Animal i has ID i.
    int AnimalCount() const { return static_cast<int>(run->animals.size()); }
    Faunel::Animal::AnimalController* GetAnimal(int id) const;
    int VisitorCount() const { return run->visitorCount; }
    int ObservingVisitorCount() const { return run->observingVisitorCount; }
    int ReservedEatPointCount() const { return run->reservedEatPointCount; }

    // Set and cleared by the feed and clean-poo tasks; read by the task finder.
    PerInstance<bool> FeedTaskAssigned;
    PerInstance<bool> CleanPooTaskAssigned;

    // --- Visitors and thieves ---
    // An animal to watch and room for one more visitor.
    bool CanBeVisited() const override;
    int GetAvailableVisitSlotCount() const;
    // The lowest free visit point, reserving nothing; false at the visitor limit or when every
    // point is taken.
    bool GetVisitSlot(::Transform*& visitPoint) const;
    // A free visit point drawn at random, held until `visitReservation` is disposed; false at the
    // visitor limit or when every point is taken. A reservation outliving the enclosure is inert.
    bool ReserveVisitSlot(::Transform*& visitPoint, Rx::Disposable& visitReservation);
    // The lowest free visit point, whatever the visitor limit, reserving nothing.
    bool GetThiefVisitSlot(::Transform*& visitPoint) const;
    // Counts one more visitor watching until the handle is disposed.
    [[nodiscard]] Rx::Disposable RegisterVisitorObservation();
    // Some animal is not hiding hungry in its cage.
    bool IsSomeAnimalVisible() const;
    bool HasPoo() const;
    // What one finished visit adds to a visitor's fee: the factor for the number of animals
    // (1 without animals) times the enclosure's reward multiplier.
    float GetVisitFeeMultiplier() const;
    // Replays the latest value (false to begin with); published on every animal state, poo
    // change, animal added and animal taken, also when the value repeats.
    Rx::Observable<bool> SatisfyingVisitStateObservable() const {
        return run->satisfyingVisitStateSubject.AsObservable();
    }
    bool CalculateSatisfyingVisitState() const;

    // --- Animals ---
    // The lowest trough slot holding food whose eat point nobody has reserved; -1 and false
    // when there is none.
    bool GetAvailableEatPointIndex(int& eatPointIndex) const;
    // That slot's eat point, held until `eatReservation` is disposed.
    bool ReserveEatPoint(int& eatPointIndex, Rx::Disposable& eatReservation);
    bool GetEatPoint(int eatPointIndex, ::Transform*& eatPoint, ::Transform*& foodEatPoint) const;

    // --- Staff, task finder and world registry ---
    bool IsFeedStaffNeeded() const;
    bool IsAllAnimalHungry() const;
    int CountHungryAnimals() const;
    ZooSiteInfo CollectInfo();
    Rx::Observable<Rx::Unit> FeedStaffNeededObservable() const override {
        return run->feedStaffNeededSubject.AsObservable();
    }
    Rx::Observable<Rx::Unit> AllAnimalHungryObservable() const {
        return run->allAnimalHungrySubject.AsObservable();
    }
    Rx::Observable<ContainerState> PooContainerStateObservable() const override;

    // --- Animal thieves ---
    // Takes the animal with the highest ID; its record in `removedAnimalConfig`. The region to
    // buy that animal again shows at once, at its full price.
    bool RemoveAnimal(const AnimalConfig*& removedAnimalConfig);
    // A caught thief's animal comes home.
    bool ReAddAnimal() { return AddAnimalAtRuntime(); }

    // --- Tutorials ---
    void TryUnlockFirstAnimal();

    // One more animal, up to the maximum: saved, announced, and the next one offered 3 s later.
    bool AddAnimalAtRuntime();

    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        Site::Describe(a);
        a("animalType", animalType);
        a("foodContainer", foodContainer);
        a("pooContainer", pooContainer);
        a("foodContainerSlotLocks", foodContainerSlotLocks);
        a("animalSpawnPoint", animalSpawnPoint);
        a("animalUnlockFXSpawnPoint", animalUnlockFXSpawnPoint);
        a("unlockInteractRegionPoint", unlockInteractRegionPoint);
        a("visitPoints", visitPoints);
        a("foodLoadPoint", foodLoadPoint);
        a("pooCollectPoint", pooCollectPoint);
        a("animalSiteConfigs", animalSiteConfigs);
        a("unlockInteractRegionPrefab", unlockInteractRegionPrefab);
        a("unlockWithAdsInteractRegionPrefab", unlockWithAdsInteractRegionPrefab);
        a("foodContainerSlotUnlockInteractRegion", foodContainerSlotUnlockInteractRegion);
        a("cageThoughtBubbleController", cageThoughtBubbleController);
    }

protected:
    void InitializeConfigAndData() override;
    void PreInitialize() override;
    void Initialize() override;

private:
    const AnimalConfig* GetAnimalConfigForIndex() const;
    void SpawnAnimal();
    void OnSatisfyingVisitStateChange();
    void OnAnimalHungry();
    void OnFoodContainerEmpty();
    void UpdateStateData();
    void SaveGame();

    void CheckAnimalUnlockState(bool delayUpdate);
    void RunAnimalUnlockCheck();
    void SpawnAnimalUnlockRegion(const ProgressUnlockInfo& progressInfo);
    void SpawnAdsAnimalUnlockRegion(int animalIndex, const ProgressUnlockInfo& progressInfo);
    void SpawnPaidAnimalUnlockRegion(const ProgressUnlockInfo& progressInfo);
    void OnAnimalUnlocked(const ProgressUnlockInfo& progressInfo);
    void DisposeAnimalUnlockRegion();

    void CheckFoodContainerSlotUnlockState();
    void UpdateFoodContainerSlotLocks();
    void OnFoodContainerSlotRewarded();

    // Free visit point indices, in index order.
    std::vector<int> FreeVisitPointIndices() const;

    ::AnimalType animalType = ::AnimalType::Lion;
    Ref<ItemContainer> foodContainer;
    Ref<ItemContainer> pooContainer;
    std::vector<Ref<LockModel>> foodContainerSlotLocks;
    Ref<::Transform> animalSpawnPoint;
    Ref<::Transform> animalUnlockFXSpawnPoint;
    Ref<::Transform> unlockInteractRegionPoint;
    std::vector<Ref<::Transform>> visitPoints;
    Ref<::Transform> foodLoadPoint;
    Ref<::Transform> pooCollectPoint;
    std::vector<AnimalSiteConfigEntry> animalSiteConfigs;
    TemplateRef unlockInteractRegionPrefab;
    TemplateRef unlockWithAdsInteractRegionPrefab;
    Ref<ActionInteractRegion> foodContainerSlotUnlockInteractRegion;
    Ref<ThoughtBubbleController> cageThoughtBubbleController;

    struct Runtime {
        const ZooSiteConfig* config = nullptr;
        std::shared_ptr<Faunel::Data::ZooSiteStateData> stateData;
        std::vector<const AnimalConfig*> animalConfigs;
        ::ItemType foodType = ::ItemType::Any;
        std::vector<Ref<Faunel::Animal::AnimalController>> animals;
        // One per animal, in the same order.
        std::vector<Rx::Disposable> animalStateSubscriptions;
        BitSet32 occupiedVisitPointBitSet;
        int visitorCount = 0;
        int observingVisitorCount = 0;
        BitSet32 reservedEatPointBitSet;
        int reservedEatPointCount = 0;
        Rx::BehaviorSubject<bool> satisfyingVisitStateSubject{false};
        Rx::Subject<Rx::Unit> allAnimalHungrySubject;
        Rx::Subject<Rx::Unit> feedStaffNeededSubject;
        Rx::CompositeDisposable containerSubscriptions;
        // The animal region now shown, and what its flow listens to.
        Ref<GameObject> animalUnlockRegion;
        Rx::CompositeDisposable animalUnlockRegionSubscriptions;
        Rx::Disposable animalProgressUnlockSubscription;
        Rx::SerialDisposable animalUnlockStateCheck;
        Rx::Disposable foodContainerSlotUnlockRegionSubscription;
        Rx::Disposable foodContainerSlotRecheck;
        bool initialized = false;
    };
    PerInstance<Runtime> run;
};
