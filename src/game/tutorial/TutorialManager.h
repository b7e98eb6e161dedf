#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/routine/Routine.h"
#include "engine/rx/Disposable.h"
#include "game/regions/ATMRegion.h"
#include "game/sites/CheckoutSite.h"
#include "game/sites/StorageSite.h"
#include "game/world/GameplayInterfaces.h"
#include "game/zoo/ZooSite.h"

// The first zone's tutorial. It walks a new player through the first progress levels with the
// guide arrow over the next thing to do, and at a few levels stages what the player cannot do
// alone yet: the first money, a visitor, the delivery truck. Once the level passes 8 the game is
// the player's own and the tutorial object goes; a game restarted in the middle resumes at its
// saved level.
class TutorialManager final : public Component, public IGameplayTutorial {
public:
    static constexpr int LastLevel = 8;
    static constexpr float HintDelay = 1.5f;
    static constexpr float ATMHintDelay = 0.5f;

    Ref<CheckoutSite> checkoutSite;
    Ref<ZooSite> lionSite;
    Ref<::Transform> lionSiteGuidePoint;
    Ref<::Transform> lionSiteAnimalUnlockPoint;
    Ref<ATMRegion> atmRegion;
    Ref<::Transform> atmRegionGuidePoint;
    Ref<StorageSite> storageSite1;
    Ref<::Transform> storageSiteGuidePoint;
    Ref<::Transform> trashBinSite;

    template <class A>
    void Describe(A& a) {
        a("checkoutSite", checkoutSite);
        a("lionSite", lionSite);
        a("lionSiteGuidePoint", lionSiteGuidePoint);
        a("lionSiteAnimalUnlockPoint", lionSiteAnimalUnlockPoint);
        a("atmRegion", atmRegion);
        a("atmRegionGuidePoint", atmRegionGuidePoint);
        a("storageSite1", storageSite1);
        a("storageSiteGuidePoint", storageSiteGuidePoint);
        a("trashBinSite", trashBinSite);
    }

    // Starts following the progress level (the registry calls it on start while the tutorial is
    // not finished); the current level is set up at once.
    void Initialize() override;

    // Hides the current hint and shows the arrow over `point` after `waitDuration`; the new
    // hint's number.
    int ShowTutorial(::Transform* point, float waitDuration);
    void HideTutorial();
    // Hides the hint only while it is still hint `tutorialID`.
    void HideTutorial(int tutorialID);
    int CurrentTutorialID() const { return run->currentTutorialID; }

    void Awake() override;
    void OnDestroy() override;

private:
    void OnUnlockProgressLevelChanged(int level);
    void SetUpVisitorLevel();
    void SetUpCollectLevel();
    void SetUpPooLevel();
    void Finish();
    void AdvanceTo(int level);
    Routine HintRoutine(Ref<::Transform> point, float waitDuration);

    struct Runtime {
        IGameplayManager* gameplayManager = nullptr;
        IFocusGuide* guideManager = nullptr;
        int currentTutorialID = 0;
        bool initialized = false;
        Rx::CompositeDisposable subscriptions;
        Rx::CompositeDisposable currentSubscriptions;
    };
    PerInstance<Runtime> run;
};
