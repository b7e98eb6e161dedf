#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>
#include <vector>

#include "engine/assets/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/MessageBroker.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/config/ConfigEnums.h"
#include "game/persistence/GameData.h"
#include "game/persistence/GameplayScene.h"
#include "game/sites/DeliveryTruckConfig.h"
#include "game/world/GameplayInterfaces.h"

class DeliveryTruckSchedule;
class ZooSiteInfo;
class IncomeCalculator;
class NavSurface;
class ThiefSchedule;
class VisitorSchedule;

// The coordinator of one gameplay scene, and the first thing the scene creates: it loads and
// initializes the gameplay state that every site reads during its own creation, keeps the
// registry of working sites, food sources, the player and the map markers, answers the world
// queries agents ask, turns site events into staff-needed signals, and saves the gameplay
// document. On its start it also runs the zone's clockwork: the visitor, thief and delivery
// truck schedules, offline and idle income, and the watch on the next zone's gate.
class GameplayManager final : public Component, public IGameplayManager {
public:
    static constexpr float RatingPromptDelay = 3.0f;
    // Peak hour brings a group of this many visitors at once, drawn inclusive.
    static constexpr int MinPeakHourGroup = 2;
    static constexpr int MaxPeakHourGroup = 4;

    // Out of line, where the types the scene's state refers to are complete.
    GameplayManager();
    GameplayManager(const GameplayManager& other);
    ~GameplayManager() override;

    // The stored manager, else the first one in the loaded scene.
    static GameplayManager* Instance();

    Faunel::Data::GameplayData* Data() const override { return run->data.get(); }
    const GameplayConfig* Config() const override { return run->config; }
    GameplayScene ZoneID() const override { return sceneID; }
    // Null when the configuration has no zone of this scene.
    const ZoneConfig* CurrentZoneConfig() const override;
    ::Transform* GatePoint() const override { return gatePoint.Get(); }
    IFocusGuide* GuideManager() const override { return guideManager.Get(); }
    IBuffManager* BuffManager() const override { return buffManager.Get(); }
    Rx::MessageBroker& MessageBroker() override { return *run->messageBroker; }
    const TemplateRef& DeliveryTruckPrefab() const override { return deliveryTruckPrefab; }
    ::DeliveryTruckConfig* DeliveryTruckConfig() const override {
        return deliveryTruckConfig.Get();
    }
    const TemplateRef& MoneyThiefPrefab() const override { return moneyThiefPrefab; }
    const TemplateRef& AnimalThiefPrefab() const override { return animalThiefPrefab; }

    Rx::Observable<Rx::Unit> NextZoneUnlockedObservable() const override;
    Rx::Observable<bool> NextZoneProgressUnlockedObservable() const override;
    Rx::Observable<Rx::Unit> FeedStaffNeededObservable() const override;
    Rx::Observable<Rx::Unit> CleanPooStaffNeededObservable() const override;
    Rx::Observable<Rx::Unit> SecurityStaffNeededObservable() const override;
    Rx::Observable<Rx::Unit> FisherStaffNeededObservable() const override;

    Site* CheckoutSite() const override { return run->checkoutSite.Get(); }
    IGameplayPlayer* Player() const override { return run->player.Get(); }
    // Taken from the main camera the first time it is asked for once that camera exists: the
    // scene creates the registry before its camera.
    glm::quat CameraRotation() const override;
    GameplayScene CurrentGameplayScene() const override { return run->currentGameplayScene; }
    void SetPopupShowing(bool showing) override { *IsPopupShowing = showing; }
    bool HasStaff() const override { return run->hasStaff; }
    bool BuffPeakHourState() const override { return run->buffPeakHourState; }
    bool BuffXIncomeState() const override { return run->buffXIncomeState; }
    bool BuffStaffSpeedupState() const override { return run->buffStaffSpeedupState; }
    // Set by the popup panels while one is open.
    PerInstance<bool> IsPopupShowing;
    // The thief now in the zoo.
    PerInstance<Ref<GameObject>> CurrentActiveThief;

    // Working sites in registration order.
    std::vector<Site*> Sites() const override;
    std::vector<Site*> TrashBinSites() const override;
    std::vector<IItemSource*> ItemSources() const override;

    // Called by a site as it starts working; atRuntime when it was unlocked during play.
    void RegisterSite(Site* site, bool atRuntime) override;
    void UnregisterSite(Site* site) override;
    void RegisterFoodSource(IItemSource* itemSource) override;
    void RegisterPlayer(IGameplayPlayer* playerController) override;
    void RegisterMapMarkerEntity(IMapMarkerEntity* marker) override;
    void UnregisterMapMapMarkerEntity(IMapMarkerEntity* marker) override;
    void ToggleMapMarkerEntitiesVisibility(bool visible) override;
    // The scene's map camera registers itself as it is created; null until then.
    IMapCameraController* MapCameraController() const override {
        return run->mapCameraController.Get();
    }
    void RegisterMapCameraController(IMapCameraController* controller) override;

    // The bin whose stop point is nearest; the first registered among equals; null without one.
    Site* GetClosestTrashBinSite(const glm::vec3& fromPosition) const override;
    // A uniformly drawn enclosure that can be visited and is not among `visitedZooSites`.
    Site* GetRandomUnvisitedZooSite(const std::vector<Site*>& visitedZooSites) const override;
    std::vector<IItemSource*> GetTruckFillableStorageSites() const override;
    bool IsStorageSiteValid(const IItemSource* storageSite) const override;
    // Any food source counts, not only storage.
    bool HasStorageSite() const override;
    bool GetRandomAgentIdlePoint(glm::vec3& randomPoint) const override;
    ::Transform* GetRandomThiefEscapePoint(ThiefType thiefType) const override;
    bool ShouldShowPopupGift() const override;

    // What the delivery schedule and the debug controls call. Needs the route and the truck's
    // template; without a working food source there is nothing to deliver and no truck comes.
    GameObject* SpawnDeliveryTruck() override;

    GameObject* SpawnVisitor() override;
    // Up to `visitorCount` visitors at once, no more than the enclosures have room for; how many
    // came.
    int TrySpawnGroupOfVisitors(int visitorCount);
    void TrySpawnThief();
    // Null before the registry has woken.
    VisitorSchedule* VisitorSpawnSchedule() const { return run->visitorSchedule.get(); }
    ThiefSchedule* ThiefSpawnSchedule() const { return run->thiefSchedule.get(); }
    DeliveryTruckSchedule* DeliveryTruckSpawnSchedule() const {
        return run->deliveryTruckSchedule.get();
    }

    // Once per run, in the first zone after the tutorial: the amount the time away earned (only
    // told for now: its popup is not in the game yet).
    int CheckOfflineIncome();
    void SettleRewardsInFlight();
    // At each zone start: what this zone earned while others were played, laid on the
    // checkout's pile.
    int CheckIdleIncome();
    int CalculateATMMoneyAmount() const override;
    // The sum of hires over the working staff rooms.
    int GetStaffCount() const override;

    // The enclosure to feed: the one with most watchers, then most hungry animals, then (between
    // different foods) the more plentiful food; only enclosures with an empty trough, animals,
    // no feeder on the way and a food source that holds their food are candidates.
    std::shared_ptr<Faunel::Staff::FeedTask> GetFeedTask() override;
    // The enclosure with poo, most watchers first, then most poo; none already claimed.
    std::shared_ptr<Faunel::Staff::CleanPooTask> GetCleanPooTask() override;
    // A fishing spot drawn among those with room in their catch and no fisher.
    std::shared_ptr<Faunel::Staff::FishingTask> GetFishingTask() override;
    // The first registered non-empty food source of each item type.
    std::map<ItemType, IItemSource*> FindNonEmptyItemSources() const;
    // Negative when `left` comes first, positive when `right` does, 0 when equal.
    static int CompareZooSiteInfoForFeedTask(const ZooSiteInfo& left, const ZooSiteInfo& right);
    static int CompareZooSiteInfoForCleanPooTask(const ZooSiteInfo& left, const ZooSiteInfo& right);
    Site* FindZooSiteForTheft() const override;
    // The same over any list of sites; an enclosure's animals are counted as its record keeps
    // them.
    static Site* FindZooSiteForTheft(const std::vector<Site*>& sites);

    // The gate of the next zone shows its unlock region once the progress level reaches that
    // zone's; a zone already bought ends both next-zone streams, and the last zone has no next.
    void TrackNextZoneUnlockConditionIfNeeded();
    void NotifyNextZoneUnlocked() override;
    void TryMoveToZone(GameplayScene gameplayScene, std::function<void()> successAction) override;
    void LoadZoneScene(GameplayScene gameplayScene) override;

    void SaveData() override;
    void UpdateWalkgrid() override;
    void ToggleJoystickInput(bool on) override;
    GameObject* ActiveThief() const override { return CurrentActiveThief->Get(); }
    void OnThiefAppear() override;
    void OnThiefDestroyed() override;
    void OnBuffStateChanged(const BuffStateChange& buffInfo) override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    template <class A>
    void Describe(A& a) {
        a("sceneID", sceneID);
        a("walkgridSurface", walkgridSurface);
        a("gatePoint", gatePoint);
        a("moneyThiefEscapePoints", thiefEscapePointsByType[0]);
        a("animalThiefEscapePoints", thiefEscapePointsByType[1]);
        a("agentIdlePoints", agentIdlePoints);
        a("guideManager", guideManager);
        a("tutorialManager", tutorialManager);
        a("buffManager", buffManager);
        a("deliveryTruckConfig", deliveryTruckConfig);
        a("deliveryTruckPrefab", deliveryTruckPrefab);
        a("moneyThiefPrefab", moneyThiefPrefab);
        a("animalThiefPrefab", animalThiefPrefab);
        a("joyStickCanvas", joyStickCanvas);
    }

private:
    struct Streams {
        Rx::Subject<Rx::Unit> nextZoneUnlockedSubject;
        Rx::BehaviorSubject<bool> nextZoneProgressUnlockedSubject{false};
        Rx::Subject<Rx::Unit> feedStaffNeededSubject;
        Rx::Subject<Rx::Unit> cleanPooStaffNeededSubject;
        Rx::Subject<Rx::Unit> securityStaffNeededSubject;
        Rx::Subject<Rx::Unit> fisherStaffNeededSubject;
    };

    // Calls `action` once, when the progress level first is at or above `level` (at once when it
    // already is).
    void WhenProgressReaches(int level, std::function<void()> action);
    void StartProgressGatedSchedules();
    void StartDeliveryTruckSchedule();
    void ArmRatingPrompt();
    void OfferRating();
    void WatchZooSite(Site* site);
    void WatchFishingSite(Site* site);
    void LogZooSiteUnlocked(const Site* site) const;
    void ForgetIfCurrent();

    static inline Ref<GameplayManager> instance;

    GameplayScene sceneID = GameplayScene::Carnivore;
    Ref<NavSurface> walkgridSurface;
    Ref<::Transform> gatePoint;
    std::array<std::vector<Ref<::Transform>>, 2> thiefEscapePointsByType;
    std::vector<Ref<::Transform>> agentIdlePoints;
    Ref<IFocusGuide> guideManager;
    Ref<IGameplayTutorial> tutorialManager;
    Ref<IBuffManager> buffManager;
    Ref<::DeliveryTruckConfig> deliveryTruckConfig;
    TemplateRef deliveryTruckPrefab;
    TemplateRef moneyThiefPrefab;
    TemplateRef animalThiefPrefab;
    Ref<GameObject> joyStickCanvas;

    // Everything of a running scene: a copy (from a template) starts it anew.
    struct Runtime {
        GameplayConfig* config = nullptr;
        std::unique_ptr<Faunel::Data::GameplayData> data;
        std::unique_ptr<Rx::MessageBroker> messageBroker = std::make_unique<Rx::MessageBroker>();
        Streams streams;
        std::unique_ptr<Rx::CompositeDisposable> subscriptions =
            std::make_unique<Rx::CompositeDisposable>();
        Ref<Site> checkoutSite;
        Ref<IGameplayPlayer> player;
        mutable glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
        mutable bool cameraRotationTaken = false;
        GameplayScene currentGameplayScene = GameplayScene::Carnivore;
        bool hasStaff = false;
        bool buffPeakHourState = false;
        bool buffXIncomeState = false;
        bool buffStaffSpeedupState = false;
        std::vector<Ref<Site>> sites;
        std::vector<Ref<Site>> trashBinSites;
        std::vector<Ref<IItemSource>> itemSources;
        std::vector<Ref<IMapMarkerEntity>> mapMarkerEntities;
        Ref<IMapCameraController> mapCameraController;
        std::unique_ptr<VisitorSchedule> visitorSchedule;
        std::unique_ptr<ThiefSchedule> thiefSchedule;
        std::unique_ptr<DeliveryTruckSchedule> deliveryTruckSchedule;
        std::unique_ptr<IncomeCalculator> income;
        bool tornDown = false;
        // Quitting books the zone's play time for the other zones; the tear-down then does not
        // again.
        bool idleTimeBooked = false;
    };
    PerInstance<Runtime> run;
};
