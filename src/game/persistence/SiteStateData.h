#pragma once

#include "engine/json/JsonTraits.h"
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
    // What a later version saved in this record, written back as it was.
    Json::UnknownFields Unknown;

    // Told once, when the site unlocks during play (not when a save says it is unlocked).
    void NotifyOnUnlocked() { onUnlockedStateSubject.OnNext(); }
    Rx::Observable<Rx::Unit> ObservableOnUnlockedState() const {
        return onUnlockedStateSubject.AsObservable();
    }

    template <class A>
    void Describe(A& a) {
        DescribeSite(a);
        a("unknown", Unknown);
    }

protected:
    SiteStateData() = default;

    // The fields every site has; a record with fields of its own adds them after these and then
    // its unknown fields, which must come last.
    template <class A>
    void DescribeSite(A& a) {
        a("ProgressUnlockAnimationShowed", ProgressUnlockAnimationShowed);
        a("SiteUnlockState", SiteUnlockState);
    }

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
        DescribeSite(a);
        a("AnimalCount", AnimalCount);
        a("AllAnimalUnlockedOnce", AllAnimalUnlockedOnce);
        a("CurrentAnimalUnlockState", CurrentAnimalUnlockState);
        a("FoodContainerSlotCount", FoodContainerSlotCount);
        a("unknown", Unknown);
    }
};

class StaffSiteStateData final : public SiteStateData, public StateChangePublisher {
public:
    int StaffCount = 0;
    // Reward offers still to watch before the next hire.
    int CurrentAdsWatchCountToHire = 0;

    template <class A>
    void Describe(A& a) {
        DescribeSite(a);
        a("StaffCount", StaffCount);
        a("CurrentAdsWatchCountToHire", CurrentAdsWatchCountToHire);
        a("unknown", Unknown);
    }
};

class StorageSiteStateData final : public SiteStateData {};

class FishingSiteStateData final : public SiteStateData {};

class TransformationSiteStateData final : public SiteStateData, public StateChangePublisher {};

class UnlockableWrapperSiteStateData final : public SiteStateData, public StateChangePublisher {};

}  // namespace Faunel::Data
