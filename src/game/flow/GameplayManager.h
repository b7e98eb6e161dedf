#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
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

struct GameplayConfig;
struct ZoneConfig;
class IItemSource;
class NavSurface;
class Site;

namespace Faunel::Data {
class GameplayData;
}

enum class ThiefType : int32_t { Money = 0, Animal = 1 };

// The scene's collaborators as the registry sees them. Each is implemented by the component of
// its own subsystem (player, guide, tutorial, buffs, map markers, the application manager, the
// panels), so the registry never depends on their classes.

class IGameplayPlayer {
public:
    virtual ~IGameplayPlayer() = default;
    virtual bool IsInThiefMode() const = 0;
    virtual void ToggleThiefMode(bool on) = 0;
};

class IFocusGuide {
public:
    virtual ~IFocusGuide() = default;
    // A camera focus request is being shown.
    virtual bool HasActiveFocusSession() const = 0;
};

class IGameplayTutorial {
public:
    virtual ~IGameplayTutorial() = default;
    virtual void Initialize() = 0;
};

struct BuffStateChange {
    BuffType Type = BuffType::VisitorPeakHour;
    bool Applied = false;
};

class IBuffManager {
public:
    virtual ~IBuffManager() = default;
    // Notices without replay.
    virtual Rx::Observable<BuffStateChange> BuffStateObservable() const = 0;
    virtual void Initialize() = 0;
    virtual void BeginWork() = 0;
};

class IMapMarkerEntity {
public:
    virtual ~IMapMarkerEntity() = default;
    virtual void SetVisibility(bool visible) = 0;
    virtual void AlignWithMapView() = 0;
};

// The overhead camera of the map view, which the map popup pans.
class IMapCameraController {
public:
    virtual ~IMapCameraController() = default;
    virtual ::Transform* MapCameraTransform() const = 0;
    virtual void SetActiveState(bool active) = 0;
    virtual glm::vec2 GetBoundsSize() const = 0;
    virtual void SetPosition(const glm::vec2& normalizedPosition) = 0;
};

// The application's manager, which owns the user document for the whole run.
class IGameplaySession {
public:
    virtual ~IGameplaySession() = default;
    virtual Faunel::Data::UserData& User() = 0;
    // Seconds the current gameplay scene has been played.
    virtual float GameplayScenePlayTime() const = 0;
    virtual void SaveUserData() = 0;
};

class IGameplayScreens {
public:
    virtual ~IGameplayScreens() = default;
    // The play screen with the notification overlay.
    virtual void ShowPlayScreen() = 0;
    virtual void ShowRatingPopup() = 0;
};

// The coordinator of one gameplay scene, and the first thing the scene creates: it loads and
// initializes the gameplay state that every site reads during its own creation, keeps the
// registry of working sites, food sources, the player and the map markers, answers the world
// queries agents ask, turns site events into staff-needed signals, and saves the gameplay
// document.
class GameplayManager final : public Component {
public:
    static constexpr float RatingPromptDelay = 3.0f;

    GameplayManager();
    GameplayManager(const GameplayManager& other);
    ~GameplayManager() override;

    // The stored manager, else the first one in the loaded scene.
    static GameplayManager* Instance();
    // Makes the registry nameable in scene files.
    static void RegisterComponent();

    Faunel::Data::GameplayData* Data() const { return data.get(); }
    const GameplayConfig* Config() const { return config; }
    GameplayScene ZoneID() const { return sceneID; }
    // Null when the configuration has no zone of this scene.
    const ZoneConfig* CurrentZoneConfig() const;
    ::Transform* GatePoint() const { return gatePoint.Get(); }
    IFocusGuide* GuideManager() const { return guideManager.Get(); }
    IBuffManager* BuffManager() const { return buffManager.Get(); }
    Rx::MessageBroker& MessageBroker() { return *messageBroker; }
    const TemplateRef& DeliveryTruckPrefab() const { return deliveryTruckPrefab; }
    const TemplateRef& MoneyThiefPrefab() const { return moneyThiefPrefab; }
    const TemplateRef& AnimalThiefPrefab() const { return animalThiefPrefab; }

    Rx::Observable<Rx::Unit> NextZoneUnlockedObservable() const;
    Rx::Observable<bool> NextZoneProgressUnlockedObservable() const;
    Rx::Observable<Rx::Unit> FeedStaffNeededObservable() const;
    Rx::Observable<Rx::Unit> CleanPooStaffNeededObservable() const;
    Rx::Observable<Rx::Unit> SecurityStaffNeededObservable() const;
    Rx::Observable<Rx::Unit> FisherStaffNeededObservable() const;

    Site* CheckoutSite() const { return checkoutSite.Get(); }
    IGameplayPlayer* Player() const { return player.Get(); }
    glm::quat CameraRotation() const { return cameraRotation; }
    GameplayScene CurrentGameplayScene() const { return currentGameplayScene; }
    bool HasStaff() const { return hasStaff; }
    bool BuffPeakHourState() const { return buffPeakHourState; }
    bool BuffXIncomeState() const { return buffXIncomeState; }
    bool BuffStaffSpeedupState() const { return buffStaffSpeedupState; }
    // Set by the popup panels while one is open.
    bool IsPopupShowing = false;
    // The thief now in the zoo.
    Ref<GameObject> CurrentActiveThief;

    // Working sites in registration order.
    std::vector<Site*> Sites() const;
    std::vector<Site*> TrashBinSites() const;
    std::vector<IItemSource*> ItemSources() const;

    // Called by a site as it starts working; atRuntime when it was unlocked during play.
    void RegisterSite(Site* site, bool atRuntime);
    void UnregisterSite(Site* site);
    void RegisterFoodSource(IItemSource* itemSource);
    void RegisterPlayer(IGameplayPlayer* playerController);
    void RegisterMapMarkerEntity(IMapMarkerEntity* marker);
    void UnregisterMapMapMarkerEntity(IMapMarkerEntity* marker);
    void ToggleMapMarkerEntitiesVisibility(bool visible);
    // The scene's map camera registers itself as it is created; null until then.
    IMapCameraController* MapCameraController() const { return mapCameraController.Get(); }
    void RegisterMapCameraController(IMapCameraController* controller);

    // The bin whose stop point is nearest; the first registered among equals; null without one.
    Site* GetClosestTrashBinSite(const glm::vec3& fromPosition) const;
    // A uniformly drawn enclosure that can be visited and is not among `visitedZooSites`.
    Site* GetRandomUnvisitedZooSite(const std::vector<Site*>& visitedZooSites) const;
    std::vector<IItemSource*> GetTruckFillableStorageSites() const;
    bool IsStorageSiteValid(const IItemSource* storageSite) const;
    // Any food source counts, not only storage.
    bool HasStorageSite() const;
    bool GetRandomAgentIdlePoint(glm::vec3& randomPoint) const;
    ::Transform* GetRandomThiefEscapePoint(ThiefType thiefType) const;
    bool ShouldShowPopupGift() const;

    void SaveData();
    void UpdateWalkgrid();
    void ToggleJoystickInput(bool on);
    void OnThiefAppear();
    void OnThiefDestroyed();
    void OnBuffStateChanged(const BuffStateChange& buffInfo);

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
        a("deliveryTruckPrefab", deliveryTruckPrefab);
        a("moneyThiefPrefab", moneyThiefPrefab);
        a("animalThiefPrefab", animalThiefPrefab);
        a("joyStickCanvas", joyStickCanvas);
    }

private:
    struct Streams;

    // Calls `action` once, when the progress level first is at or above `level` (at once when it
    // already is).
    void WhenProgressReaches(int level, std::function<void()> action);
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
    TemplateRef deliveryTruckPrefab;
    TemplateRef moneyThiefPrefab;
    TemplateRef animalThiefPrefab;
    Ref<GameObject> joyStickCanvas;

    GameplayConfig* config = nullptr;
    std::unique_ptr<Faunel::Data::GameplayData> data;
    std::unique_ptr<Rx::MessageBroker> messageBroker;
    std::unique_ptr<Streams> streams;
    std::unique_ptr<Rx::CompositeDisposable> subscriptions;
    Ref<Site> checkoutSite;
    Ref<IGameplayPlayer> player;
    glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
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
    bool tornDown = false;
};
