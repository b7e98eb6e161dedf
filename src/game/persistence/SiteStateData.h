#pragma once

#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/persistence/StateChangePublisher.h"
#include "game/persistence/UnlockState.h"

namespace Faunel::Data {

// What every site record saves: whether the site is unlocked (and what is left to pay), and
// whether its one-time unlock showcase has been shown.
class SiteStateData {
public:
    virtual ~SiteStateData() = default;
    SiteStateData(const SiteStateData&) = delete;
    SiteStateData& operator=(const SiteStateData&) = delete;

    bool ProgressUnlockAnimationShowed = false;
    UnlockState SiteUnlockState;

    // Told once, when the site unlocks during play (not when a save says it is unlocked).
    void NotifyOnUnlocked() { onUnlockedStateSubject.OnNext(); }
    Rx::Observable<Rx::Unit> ObservableOnUnlockedState() const {
        return onUnlockedStateSubject.AsObservable();
    }

    template <class A>
    void Describe(A& a) {
        a("ProgressUnlockAnimationShowed", ProgressUnlockAnimationShowed);
        a("SiteUnlockState", SiteUnlockState);
    }

protected:
    SiteStateData() = default;

private:
    Rx::Subject<Rx::Unit> onUnlockedStateSubject;
};

class ZooSiteStateData final : public SiteStateData {
public:
    int AnimalCount = 0;
    bool AllAnimalUnlockedOnce = false;
    // The next animal to buy.
    UnlockState CurrentAnimalUnlockState;
    int FoodContainerSlotCount = 1;

    template <class A>
    void Describe(A& a) {
        SiteStateData::Describe(a);
        a("AnimalCount", AnimalCount);
        a("AllAnimalUnlockedOnce", AllAnimalUnlockedOnce);
        a("CurrentAnimalUnlockState", CurrentAnimalUnlockState);
        a("FoodContainerSlotCount", FoodContainerSlotCount);
    }
};

class StaffSiteStateData final : public SiteStateData, public StateChangePublisher {
public:
    int StaffCount = 0;
    // Reward offers still to watch before the next hire.
    int CurrentAdsWatchCountToHire = 0;

    template <class A>
    void Describe(A& a) {
        SiteStateData::Describe(a);
        a("StaffCount", StaffCount);
        a("CurrentAdsWatchCountToHire", CurrentAdsWatchCountToHire);
    }
};

class StorageSiteStateData final : public SiteStateData {};

class FishingSiteStateData final : public SiteStateData {};

class TransformationSiteStateData final : public SiteStateData, public StateChangePublisher {};

class UnlockableWrapperSiteStateData final : public SiteStateData, public StateChangePublisher {};

}  // namespace Faunel::Data
