#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Unit.h"
#include "game/config/ConfigEnums.h"
#include "game/persistence/GameplayScene.h"

// What the parts of a gameplay scene know of each other. The world registry (GameplayManager),
// the application's manager and the panels sit above the sites, agents, regions and cameras that
// call them, so those reach them only through the interfaces here; each is implemented by the
// component of its own subsystem.

class DeliveryTruckConfig;
class GameObject;
class IItemSource;
class Site;
class TemplateRef;
class Transform;
struct GameplayConfig;
struct ZoneConfig;

namespace Rx {
class MessageBroker;
}

namespace Faunel::Staff {
class FeedTask;
class CleanPooTask;
class FishingTask;
}  // namespace Faunel::Staff

namespace Faunel::Data {
class GameplayData;
struct GameData;
struct UserData;
struct SettingData;
}  // namespace Faunel::Data

enum class ThiefType : int32_t { Money = 0, Animal = 1 };

class IGameplayPlayer {
public:
    virtual ~IGameplayPlayer() = default;
    virtual bool IsInThiefMode() const = 0;
    virtual void ToggleThiefMode(bool on) = 0;
};

// A request to swing the camera to something the player should see. The guide shows requests
// one after another: it waits `PreFocusWait`, focuses the camera on the target (with the guide
// arrow over it when asked), waits 1.5 s and then either calls `FocusFinishedAction` (the session
// then lasts until its owner calls StopCurrentFocus) or, without one, ends the session 0.5 s later.
struct FocusEntry {
    ::Transform* FocusTarget = nullptr;
    bool ShowArrowIndicator = false;
    // The camera's orthographic size while focused; 0 or less takes the focus camera's own.
    float FocusOrthoSize = 0.0f;
    float PreFocusWait = 0.0f;
    std::function<void()> FocusFinishedAction;
};

// The guide: the arrow over the next thing to do and the queue of camera focus requests.
class IFocusGuide {
public:
    virtual ~IFocusGuide() = default;
    // A camera focus request is being shown.
    virtual bool HasActiveFocusSession() const = 0;
    virtual void RegisterFocusTarget(FocusEntry entry) = 0;
    // Ends the session a finished action kept open; the next request, if any, is shown.
    virtual void StopCurrentFocus() = 0;
    virtual void ShowTargetIndicator(::Transform* point) = 0;
    virtual void HideTargetIndicator() = 0;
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
    // Which of its two looks the marker shows: the site locked or working.
    virtual void SetUnlockedState(bool unlocked) = 0;
    // What the marker shows; a site that knows better than its scene sets them as it wakes.
    virtual void SetMarkerIcon(std::string /*icon*/) {}
    virtual void SetMarkerLabel(std::string_view /*label*/) {}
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
    // The manager of the run, else the first one in the world; null without one.
    static IGameplaySession* Current();
    // The manager registers itself as it wakes; null forgets it.
    static void SetCurrent(IGameplaySession* session);

    virtual Faunel::Data::UserData& User() = 0;
    virtual Faunel::Data::SettingData& Settings() = 0;
    // Seconds the zone just left was played, as measured when the zone changed.
    virtual float GameplayScenePlayTime() const = 0;
    // Seconds since the current zone was entered.
    virtual float CurrentZoneSeconds() const = 0;
    // False when the document did not reach the store.
    virtual bool SaveUserData() = 0;
    // Cancels the comeback reminder and schedules it again.
    virtual void SetupOfflineReminder() {}
    // The version of the game as the settings record names it.
    virtual std::string AppVersion() const { return {}; }
    // Offline income is looked at once per run: true for the first caller only. A session that
    // keeps no such mark answers false, and no offline income is paid under it.
    virtual bool ClaimOfflineIncomeCheck() { return false; }
    // When the player left last time, as the run found it: a pause or a loss of focus before the
    // check (while the zone still loads) stamps a new log-out time but shortens no time away.
    virtual LocalDateTime OfflineSince();
    // Leaves the current zone for `gameplayScene`; a session without scenes does nothing.
    virtual void LoadGameplayScene(GameplayScene gameplayScene, bool initialLoad) {}
};

// The play screen's sliding icon that announces something waiting for the player (the ATM's
// paid offer). Pressing it runs the callback and slides the icon away.
class INotificationIcon {
public:
    virtual ~INotificationIcon() = default;
    virtual void Show(std::function<void()> onClickedAction) = 0;
    // Clears the callback; hiding a hidden icon does nothing more.
    virtual void Hide(bool immediate) = 0;
};

class IGameplayScreens {
public:
    virtual ~IGameplayScreens() = default;
    // The play screen with the notification overlay.
    virtual void ShowPlayScreen() = 0;
    virtual void ShowRatingPopup() = 0;
    // The popup that pays what the zoo earned while the game was closed.
    virtual void ShowOfflineIncomePopup(int incomeAmount) {}
    // Pays at once what the interface still shows on its way (a claimed gift's coins in the
    // air, an offline pay-out counting down), before a save the run may end with.
    virtual void SettleRewardsInFlight() {}
    // The play screen's notification icon; null while no play screen is shown.
    virtual INotificationIcon* NotificationIcon() { return nullptr; }
};

// What the application manager and the loading manager need of the panel manager. The panel
// manager of the interface implements it; a scene without one simply has no panels.
class IPanelManager {
public:
    virtual ~IPanelManager() = default;
    // The panel manager of the running scenes, found by what it offers; null without one.
    static IPanelManager* Find();

    virtual void Init() = 0;
    virtual void ClearGUI(bool destroy) = 0;
    // The loading screen's object; null when there is none.
    virtual GameObject* LoadingPanel() = 0;
};

// The coordinator of one gameplay scene, as the sites, agents, regions and cameras see it: the
// gameplay state and configuration, the registry of working sites, food sources, the player and
// the map markers, the world queries, and saving. GameplayManager implements it.
class IGameplayManager {
public:
    virtual ~IGameplayManager() = default;
    // The registry of the loaded gameplay scene; null outside one.
    static IGameplayManager* Instance();

    virtual Faunel::Data::GameplayData* Data() const = 0;
    virtual const GameplayConfig* Config() const = 0;
    virtual GameplayScene ZoneID() const = 0;
    // Null when the configuration has no zone of this scene.
    virtual const ZoneConfig* CurrentZoneConfig() const = 0;
    virtual ::Transform* GatePoint() const = 0;
    virtual IFocusGuide* GuideManager() const = 0;
    virtual IBuffManager* BuffManager() const = 0;
    virtual Rx::MessageBroker& MessageBroker() = 0;
    virtual const TemplateRef& DeliveryTruckPrefab() const = 0;
    // The zone's truck route; null when the scene has none.
    virtual ::DeliveryTruckConfig* DeliveryTruckConfig() const = 0;
    virtual const TemplateRef& MoneyThiefPrefab() const = 0;
    virtual const TemplateRef& AnimalThiefPrefab() const = 0;

    virtual Rx::Observable<Rx::Unit> NextZoneUnlockedObservable() const = 0;
    virtual Rx::Observable<bool> NextZoneProgressUnlockedObservable() const = 0;
    virtual Rx::Observable<Rx::Unit> FeedStaffNeededObservable() const = 0;
    virtual Rx::Observable<Rx::Unit> CleanPooStaffNeededObservable() const = 0;
    virtual Rx::Observable<Rx::Unit> SecurityStaffNeededObservable() const = 0;
    virtual Rx::Observable<Rx::Unit> FisherStaffNeededObservable() const = 0;

    virtual Site* CheckoutSite() const = 0;
    virtual IGameplayPlayer* Player() const = 0;
    // The main camera's rotation, for world labels that face the camera.
    virtual glm::quat CameraRotation() const = 0;
    virtual GameplayScene CurrentGameplayScene() const = 0;
    // Raised while a popup is open: no thief is sent and the guide holds its focus.
    virtual void SetPopupShowing(bool showing) = 0;
    virtual bool HasStaff() const = 0;
    virtual bool BuffPeakHourState() const = 0;
    virtual bool BuffXIncomeState() const = 0;
    virtual bool BuffStaffSpeedupState() const = 0;
    // Working sites in registration order.
    virtual std::vector<Site*> Sites() const = 0;
    virtual std::vector<Site*> TrashBinSites() const = 0;
    virtual std::vector<IItemSource*> ItemSources() const = 0;

    // Called by a site as it starts working; atRuntime when it was unlocked during play.
    virtual void RegisterSite(Site* site, bool atRuntime) = 0;
    virtual void UnregisterSite(Site* site) = 0;
    virtual void RegisterFoodSource(IItemSource* itemSource) = 0;
    virtual void RegisterPlayer(IGameplayPlayer* playerController) = 0;
    virtual void RegisterMapMarkerEntity(IMapMarkerEntity* marker) = 0;
    virtual void UnregisterMapMapMarkerEntity(IMapMarkerEntity* marker) = 0;
    virtual void ToggleMapMarkerEntitiesVisibility(bool visible) = 0;
    // The scene's map camera registers itself as it is created; null until then.
    virtual IMapCameraController* MapCameraController() const = 0;
    virtual void RegisterMapCameraController(IMapCameraController* controller) = 0;

    // The bin whose stop point is nearest; the first registered among equals; null without one.
    virtual Site* GetClosestTrashBinSite(const glm::vec3& fromPosition) const = 0;
    // A uniformly drawn enclosure that can be visited and is not among `visitedZooSites`.
    virtual Site* GetRandomUnvisitedZooSite(const std::vector<Site*>& visitedZooSites) const = 0;
    virtual std::vector<IItemSource*> GetTruckFillableStorageSites() const = 0;
    virtual bool IsStorageSiteValid(const IItemSource* storageSite) const = 0;
    // Any food source counts, not only storage.
    virtual bool HasStorageSite() const = 0;
    virtual bool GetRandomAgentIdlePoint(glm::vec3& randomPoint) const = 0;
    virtual ::Transform* GetRandomThiefEscapePoint(ThiefType thiefType) const = 0;
    virtual bool ShouldShowPopupGift() const = 0;

    // Sends one truck along the route when some food source works; the new truck, else null.
    virtual GameObject* SpawnDeliveryTruck() = 0;
    // One visitor of a weighted kind at the gate; null when none could come.
    virtual GameObject* SpawnVisitor() = 0;
    // Hires over the zone's working staff rooms.
    virtual int GetStaffCount() const = 0;

    // The work task finder: the most useful job of each kind for a staff member who asks, not
    // yet claimed; empty when there is none. Claiming is the staff member's part.
    virtual std::shared_ptr<Faunel::Staff::FeedTask> GetFeedTask() = 0;
    virtual std::shared_ptr<Faunel::Staff::CleanPooTask> GetCleanPooTask() = 0;
    virtual std::shared_ptr<Faunel::Staff::FishingTask> GetFishingTask() = 0;
    // An enclosure drawn uniformly among those with animals, except that the last animal of the
    // only stocked enclosure is never taken; null without a target.
    virtual Site* FindZooSiteForTheft() const = 0;
    // What the ATM pays now: 50 until the tutorial is done, then the zone's multiplier times a
    // base plus a share per enclosure weight.
    virtual int CalculateATMMoneyAmount() const = 0;

    // The zone travel region bought the next zone.
    virtual void NotifyNextZoneUnlocked() = 0;
    // Travel needs no further condition: runs `successAction` (when given) at once.
    virtual void TryMoveToZone(GameplayScene gameplayScene,
                               std::function<void()> successAction) = 0;
    // Turns the joystick off and leaves this zone's scene for the other one.
    virtual void LoadZoneScene(GameplayScene gameplayScene) = 0;

    virtual void SaveData() = 0;
    virtual void UpdateWalkgrid() = 0;
    // Hides and lets go of the on-screen stick, or shows it again.
    virtual void ToggleJoystickInput(bool on) = 0;
    // The thief now in the zoo (from its coming until it is gone), else null; guards chase it.
    virtual GameObject* ActiveThief() const = 0;
    // A thief's escape run began: guards are called and the player takes up its weapon.
    virtual void OnThiefAppear() = 0;
    // A thief is gone, caught or escaped: the zoo has no active thief any more.
    virtual void OnThiefDestroyed() = 0;
    virtual void OnBuffStateChanged(const BuffStateChange& buffInfo) = 0;

protected:
    // The registry stores itself as it wakes and forgets itself as it goes.
    static void SetInstance(IGameplayManager* manager);
    static void ForgetInstance(const IGameplayManager* manager);
};
