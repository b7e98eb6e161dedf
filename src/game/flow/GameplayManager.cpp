/*
 * Runs one zone scene: it keeps the registry of sites, food sources and markers, and turns their
 * state into staff signals, tasks and spawns. Awake loads configuration and saved data, sites then
 * register themselves, and Start rebuilds the walk grid and arms what waits for a progress level.
 * Sites raise the staff-needed streams, and the Get...Task methods choose the work from the
 * registry as it stands at that moment. Nearly all mutable state sits in `run`, and the objects in
 * it are held by Ref, so lists are read through Live. OnDestroy and OnApplicationQuit share the
 * final save and the idle-time flag.
 */
#include "game/flow/GameplayManager.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSurface.h"
#include "engine/tween/Tweens.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameplayConfig.h"
#include "game/flow/DeliveryTruckSchedule.h"
#include "game/flow/IncomeCalculator.h"
#include "game/flow/ThiefSchedule.h"
#include "game/flow/VisitorSchedule.h"
#include "game/foundation/RunTally.h"
#include "game/foundation/Utils.h"
#include "game/items/ItemContainer.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/services/AnalyticManager.h"
#include "game/services/SoundPlayer.h"
#include "game/sites/FishingSite.h"
#include "game/sites/Site.h"
#include "game/sites/SiteKinds.h"
#include "game/staff/WorkTask.h"
#include "game/zoo/ZooSite.h"

namespace {

// Compares addresses only and does not touch the item. A null item would match a Ref whose object
// is gone, so callers for whom that matters check for null first.
template <class T>
bool Contains(const std::vector<Ref<T>>& list, const T* item) {
    return std::any_of(list.begin(), list.end(),
                       [item](const Ref<T>& r) { return r.Get() == item; });
}

// Removes every matching entry, so an item that is not listed changes nothing.
template <class T>
void Remove(std::vector<Ref<T>>& list, const T* item) {
    std::erase_if(list, [item](const Ref<T>& r) { return r.Get() == item; });
}

// Skips objects that have been destroyed since they were listed and keeps the registration order.
// The result holds plain pointers, which no longer notice a destruction, so use it at once and do
// not store it.
template <class T>
std::vector<T*> Live(const std::vector<Ref<T>>& list) {
    std::vector<T*> out;
    out.reserve(list.size());
    for (const Ref<T>& r : list)
        if (T* t = r.Get()) out.push_back(t);
    return out;
}

// The application's manager and the panels are found by what they offer, wherever they live.
template <class T>
T* FindInWorld() {
    // Having no world and finding nothing both give null, so callers need a single check.
    World* world = World::Current();
    return world ? world->FindObjectOfType<T>() : nullptr;
}

}  // namespace

GameplayManager::GameplayManager() = default;
GameplayManager::GameplayManager(const GameplayManager& other) = default;
GameplayManager::~GameplayManager() = default;

GameplayManager* GameplayManager::Instance() {
    // Awake normally fills the cached reference. The search covers calls made before that or after
    // the cached manager has gone; a failed search is not remembered and is repeated on the next
    // call.
    if (!instance) {
        if (GameplayManager* found = FindInWorld<GameplayManager>()) instance = found;
    }
    return instance.Get();
}

// The scene's id doubles as the index into ZoneConfigs: with three zones, 0 to 2 give a record. A
// negative id, 3 or more, or a missing configuration gives null.
const ZoneConfig* GameplayManager::CurrentZoneConfig() const {
    const int zone = static_cast<int>(sceneID);
    if (!run->config || zone < 0 || zone >= static_cast<int>(run->config->ZoneConfigs.size()))
        return nullptr;
    return &run->config->ZoneConfigs[static_cast<size_t>(zone)];
}

Rx::Observable<Rx::Unit> GameplayManager::NextZoneUnlockedObservable() const {
    return run->streams.nextZoneUnlockedSubject.AsObservable();
}
Rx::Observable<bool> GameplayManager::NextZoneProgressUnlockedObservable() const {
    return run->streams.nextZoneProgressUnlockedSubject.AsObservable();
}
// The signal names no enclosure. It comes both from enclosures that need feeding and from food
// sources that have stock again; GetFeedTask then decides where to go.
Rx::Observable<Rx::Unit> GameplayManager::FeedStaffNeededObservable() const {
    return run->streams.feedStaffNeededSubject.AsObservable();
}
Rx::Observable<Rx::Unit> GameplayManager::CleanPooStaffNeededObservable() const {
    return run->streams.cleanPooStaffNeededSubject.AsObservable();
}
// Raised by OnThiefAppear, not by any site.
Rx::Observable<Rx::Unit> GameplayManager::SecurityStaffNeededObservable() const {
    return run->streams.securityStaffNeededSubject.AsObservable();
}
Rx::Observable<Rx::Unit> GameplayManager::FisherStaffNeededObservable() const {
    return run->streams.fisherStaffNeededSubject.AsObservable();
}

// Each call builds a new list, so registering or unregistering a site while looping over the
// result does not disturb the loop.
std::vector<Site*> GameplayManager::Sites() const { return Live(run->sites); }
std::vector<Site*> GameplayManager::TrashBinSites() const { return Live(run->trashBinSites); }
std::vector<IItemSource*> GameplayManager::ItemSources() const { return Live(run->itemSources); }

// Sites and agents read Data during their own creation, so everything here has to be ready
// before the scene creates its next object.
void GameplayManager::Awake() {
    // Both the class's own reference and the interface's are set; ForgetIfCurrent clears the two
    // together.
    instance = this;
    SetInstance(this);
    // Built before the configuration is looked up, so these four exist even when Awake returns
    // early below. They are given the manager itself and not its data, which is not loaded yet.
    run->visitorSchedule = std::make_unique<VisitorSchedule>(*this);
    run->thiefSchedule = std::make_unique<ThiefSchedule>(*this);
    run->deliveryTruckSchedule = std::make_unique<DeliveryTruckSchedule>(*this);
    run->income = std::make_unique<IncomeCalculator>(*this);

    ConfigManager* configs = ConfigManager::Instance();
    run->config = configs ? configs->Gameplay() : nullptr;
    if (!run->config) {
        Log::Error("GameplayManager: no gameplay configuration is loaded; the scene has no state");
        return;
    }
    // The configuration has to be initialized before the saved data, which is initialized from it.
    run->config->Initialize();

    run->data = Faunel::Data::Database::LoadGameplayData();
    // The save action is in place before Initialize, so a save requested from there on reaches
    // SaveData.
    run->data->SetSaveAction([this] { SaveData(); });
    run->data->Initialize(*run->config, static_cast<int>(sceneID));

    if (IGameplaySession* session = IGameplaySession::Current())
        run->currentGameplayScene = session->User().CurrentGameplaySceneIndex;

    if (IGameplayScreens* screens = FindInWorld<IGameplayScreens>()) screens->ShowPlayScreen();
}

// Every site found unlocked at load has registered by now.
void GameplayManager::Start() {
    // Sites registered during loading do not rebuild the grid one by one; this single rebuild
    // covers them all.
    UpdateWalkgrid();
    // Data is loaded only after the configuration was found, so passing this check also means
    // run->config is set for everything below.
    if (!run->data) return;

    StartProgressGatedSchedules();
    ArmRatingPrompt();

    // A finished tutorial is removed from the scene with its whole object. The interface knows
    // nothing of game objects, hence the cast to Component.
    if (IGameplayTutorial* tutorial = tutorialManager.Get()) {
        if (run->data->TutorialFinished) {
            if (auto* component = dynamic_cast<Component*>(tutorial))
                Object::Destroy(component->GetGameObject());
        } else {
            tutorial->Initialize();
        }
    }

    TrackNextZoneUnlockConditionIfNeeded();
    CheckOfflineIncome();
    CheckIdleIncome();
    SoundPlayer::Instance().PlayRandomMusic();
}

// A level already reached starts its schedule during this call, so a scene loaded past every
// threshold starts the truck, the thieves, the buffs and the visitors in that order.
void GameplayManager::StartProgressGatedSchedules() {
    // The action can run inside this call, so whatever it needs must be ready by now. A scene
    // without a truck configuration has no truck schedule at all.
    if (deliveryTruckConfig)
        WhenProgressReaches(run->config->DeliveryTruckSpawnRequiredProgressLevel,
                            [this] { StartDeliveryTruckSchedule(); });
    WhenProgressReaches(run->config->ThiefSpawnRequiredProgressLevel,
                        [this] { run->thiefSchedule->Start(); });
    if (buffManager) {
        // The buff manager is looked up again when the level is reached, which may be long after
        // this check, and it may be gone by then.
        WhenProgressReaches(run->config->Buff.BuffSpawnProgressLevel, [this] {
            IBuffManager* buffs = buffManager.Get();
            if (!buffs) return;
            // Subscribed before Initialize and BeginWork, so a buff state announced while the
            // manager starts up is not missed.
            run->subscriptions->Add(buffs->BuffStateObservable().Subscribe(
                [this](const BuffStateChange& change) { OnBuffStateChanged(change); }));
            buffs->Initialize();
            buffs->BeginWork();
        });
    }
    WhenProgressReaches(run->config->VisitorSpawnRequiredProgressLevel,
                        [this] { run->visitorSchedule->Start(); });
}

// A route without a truck would warn on every round of the schedule; it is said once here.
void GameplayManager::StartDeliveryTruckSchedule() {
    if (!deliveryTruckPrefab.Get()) {
        Log::Warning("GameplayManager: '" + GetGameObject()->Name() +
                     "' has a deliveryTruckConfig but no deliveryTruckPrefab; no truck comes");
        return;
    }
    run->deliveryTruckSchedule->Start();
}

// This and the other calls that hand over to a schedule or to the income calculator need Awake to
// have run. Only CalculateATMMoneyAmount below has an answer before that.
GameObject* GameplayManager::SpawnVisitor() { return run->visitorSchedule->SpawnVisitor(); }

int GameplayManager::TrySpawnGroupOfVisitors(int visitorCount) {
    return run->visitorSchedule->TrySpawnGroupOfVisitors(visitorCount);
}

void GameplayManager::TrySpawnThief() { run->thiefSchedule->TrySpawnThief(); }

int GameplayManager::CheckOfflineIncome() { return run->income->CheckOfflineIncome(); }

int GameplayManager::CheckIdleIncome() { return run->income->CheckIdleIncome(); }

// Before Awake has created the calculator the tutorial amount is returned, so early callers still
// get a usable figure.
int GameplayManager::CalculateATMMoneyAmount() const {
    return run->income ? run->income->CalculateATMMoneyAmount()
                       : IncomeCalculator::TutorialATMMoneyAmount;
}

// Adds up the saved staff of every living staff room: rooms with 2 and 3 give 5. A room whose
// state is of another type counts as none.
int GameplayManager::GetStaffCount() const {
    int hired = 0;
    for (Site* site : Live(run->sites))
        if (SiteKindOf(site->SiteType()).Has(SiteRole::StaffRoom))
            if (const auto* room =
                    dynamic_cast<const Faunel::Data::StaffSiteStateData*>(site->StateData()))
                hired += room->StaffCount;
    return hired;
}

// Maps each food type to one source that has stock. emplace keeps the first entry for a type, so
// among several the earliest registered wins: with counts 0, 3 and 5 the first is skipped and the
// one holding 3 is taken, not the fullest.
std::map<ItemType, IItemSource*> GameplayManager::FindNonEmptyItemSources() const {
    std::map<ItemType, IItemSource*> sources;
    for (IItemSource* source : Live(run->itemSources)) {
        const ItemContainer* container = source->ItemContainer();
        if (!container || container->Count() == 0) continue;
        sources.emplace(source->ItemType(), source);
    }
    return sources;
}

namespace {

// More of `left` first: negative when left has more.
int MoreFirst(int left, int right) { return right - left; }

// The role is checked before the cast, and a site that has the role but is not a ZooSite is
// dropped, so callers get no null entries.
std::vector<ZooSite*> WorkingZooSites(const std::vector<Site*>& sites) {
    std::vector<ZooSite*> zoos;
    for (Site* site : sites)
        if (SiteKindOf(site->SiteType()).Has(SiteRole::Enclosure))
            if (auto* zoo = dynamic_cast<ZooSite*>(site)) zoos.push_back(zoo);
    return zoos;
}

}  // namespace

// A negative result puts left first. Visitors watching decide, then hungry animals, then the food
// in stock: 5 watchers against 3 gives 3 - 5 = -2, so left wins whatever the rest says. FoodCount
// has to be filled in by the caller, as GetFeedTask does.
int GameplayManager::CompareZooSiteInfoForFeedTask(const ZooSiteInfo& left,
                                                   const ZooSiteInfo& right) {
    if (int watchers = MoreFirst(left.ObservingVisitorCount(), right.ObservingVisitorCount()))
        return watchers;
    if (int hungry = MoreFirst(left.HungryAnimalCount(), right.HungryAnimalCount())) return hungry;
    // Two enclosures of one food would fetch from the same source: its count says nothing.
    const ZooSite* a = left.ZooSite();
    const ZooSite* b = right.ZooSite();
    if (a && b && a->FoodType() == b->FoodType()) return 0;
    return MoreFirst(left.FoodCount, right.FoodCount);
}

// Follows the same sign rule as the feeding order: most watchers first, and the amount of poo only
// separates enclosures with equally many.
int GameplayManager::CompareZooSiteInfoForCleanPooTask(const ZooSiteInfo& left,
                                                       const ZooSiteInfo& right) {
    if (int watchers = MoreFirst(left.ObservingVisitorCount(), right.ObservingVisitorCount()))
        return watchers;
    return MoreFirst(left.PooCount(), right.PooCount());
}

// Collects the enclosures that want a feeder and have food available, then takes the best by
// CompareZooSiteInfoForFeedTask. Null means there is nothing to do now. Of equal candidates
// min_element returns the first, so the earliest registered enclosure is served.
std::shared_ptr<Faunel::Staff::FeedTask> GameplayManager::GetFeedTask() {
    const std::map<ItemType, IItemSource*> sources = FindNonEmptyItemSources();
    std::vector<ZooSiteInfo> candidates;
    for (ZooSite* zoo : WorkingZooSites(Sites())) {
        // An enclosure already assigned to a feeder is left out, so two of them do not walk to the
        // same one.
        if (*zoo->FeedTaskAssigned || !zoo->IsFeedStaffNeeded()) continue;
        const auto source = sources.find(zoo->FoodType());
        // No source has stock of this food, so a feeder sent here would have nothing to carry. The
        // stream raised by RegisterFoodSource gives a new chance once stock appears.
        if (source == sources.end()) continue;
        ZooSiteInfo info = zoo->CollectInfo();
        info.FoodCount = source->second->ItemContainer()->Count();
        candidates.push_back(info);
    }
    if (candidates.empty()) return nullptr;
    const auto best = std::min_element(candidates.begin(), candidates.end(),
                                       [](const ZooSiteInfo& a, const ZooSiteInfo& b) {
                                           return CompareZooSiteInfoForFeedTask(a, b) < 0;
                                       });
    ZooSite* target = best->ZooSite();
    // The lookup with at() cannot fail: an enclosure becomes a candidate only after its food type
    // was found in this same map.
    return std::make_shared<Faunel::Staff::FeedTask>(target, sources.at(target->FoodType()));
}

// Works like GetFeedTask but needs no source: any enclosure with at least one poo and no cleaner
// assigned is a candidate. Null when there is none.
std::shared_ptr<Faunel::Staff::CleanPooTask> GameplayManager::GetCleanPooTask() {
    std::vector<ZooSiteInfo> candidates;
    for (ZooSite* zoo : WorkingZooSites(Sites())) {
        if (*zoo->CleanPooTaskAssigned) continue;
        ZooSiteInfo info = zoo->CollectInfo();
        if (info.PooCount() > 0) candidates.push_back(info);
    }
    if (candidates.empty()) return nullptr;
    const auto best = std::min_element(candidates.begin(), candidates.end(),
                                       [](const ZooSiteInfo& a, const ZooSiteInfo& b) {
                                           return CompareZooSiteInfoForCleanPooTask(a, b) < 0;
                                       });
    return std::make_shared<Faunel::Staff::CleanPooTask>(best->ZooSite());
}

// Fishing spots have no ranking; one of those that accept a fisher is drawn at random. Null when
// none does.
std::shared_ptr<Faunel::Staff::FishingTask> GameplayManager::GetFishingTask() {
    std::vector<FishingSite*> candidates;
    for (Site* site : Sites())
        if (SiteKindOf(site->SiteType()).Has(SiteRole::FishingSpot))
            if (auto* spot = dynamic_cast<FishingSite*>(site);
                spot && spot->IsAssignableToFisherStaff())
                candidates.push_back(spot);
    if (candidates.empty()) return nullptr;
    return std::make_shared<Faunel::Staff::FishingTask>(Utils::GetRandom(candidates));
}

Site* GameplayManager::FindZooSiteForTheft() const { return FindZooSiteForTheft(Sites()); }

Site* GameplayManager::FindZooSiteForTheft(const std::vector<Site*>& sites) {
    // A site without an enclosure record counts as having no animals, so it never becomes a
    // candidate.
    const auto animals = [](const Site* site) {
        const auto* record = dynamic_cast<const Faunel::Data::ZooSiteStateData*>(site->StateData());
        return record ? record->AnimalCount : 0;
    };
    std::vector<Site*> candidates;
    for (Site* site : sites)
        if (SiteKindOf(site->SiteType()).Has(SiteRole::Enclosure) && animals(site) > 0)
            candidates.push_back(site);
    if (candidates.empty()) return nullptr;
    // The last animal of a zoo is not stolen. Enclosures with 0 and 1 animals leave one candidate
    // holding one, so the answer is null; a single enclosure with 2, or two enclosures with 1
    // each, can be robbed.
    if (candidates.size() == 1 && animals(candidates.front()) < 2) return nullptr;
    return Utils::GetRandom(candidates);
}

// Follows the zone after this one. In the last zone there is none: with three zones and id 2, next
// is 3 and the method returns without touching the streams.
void GameplayManager::TrackNextZoneUnlockConditionIfNeeded() {
    if (!run->data) return;
    const int next = static_cast<int>(sceneID) + 1;
    if (next >= static_cast<int>(run->config->ZoneConfigs.size())) return;
    // Nothing is left to announce, so both streams are completed instead of being kept open for a
    // value that will not come.
    if (run->data->IsZoneUnlocked(next)) {
        run->streams.nextZoneUnlockedSubject.OnCompleted();
        run->streams.nextZoneProgressUnlockedSubject.OnCompleted();
        return;
    }
    // The requirement is looked up by the zone record's ID, not by its index in the list.
    const int required =
        run->config->ProgressUnlockConfig
            .GetProgressUnlockInfo(run->config->ZoneConfigs[static_cast<size_t>(next)].ID)
            .RequiredProgressLevel;
    WhenProgressReaches(required,
                        [this] { run->streams.nextZoneProgressUnlockedSubject.OnNext(true); });
}

void GameplayManager::NotifyNextZoneUnlocked() { run->streams.nextZoneUnlockedSubject.OnNext(); }

void GameplayManager::TryMoveToZone(GameplayScene, std::function<void()> successAction) {
    if (successAction) successAction();
}

void GameplayManager::LoadZoneScene(GameplayScene gameplayScene) {
    // The joystick goes first, so the player is not steered on while the zone changes.
    ToggleJoystickInput(false);
    IGameplaySession* session = IGameplaySession::Current();
    if (!session) {
        Log::Warning("GameplayManager: LoadZoneScene(" +
                     std::to_string(static_cast<int>(gameplayScene)) +
                     ") without the application's manager; the zone stays");
        return;
    }
    // False marks a real switch, which makes the session report the zone being left and measure
    // its play time. OnDestroy reads that measured time afterwards.
    session->LoadGameplayScene(gameplayScene, false);
}

void GameplayManager::OnDestroy() {
    // Teardown runs once only; a second pass would save again and use data that has been disposed
    // of.
    if (run->tornDown) return;
    run->tornDown = true;
    if (run->data) {
        // By now the session has normally switched zones, so its GameplayScenePlayTime is the
        // length of the zone just left. If OnApplicationQuit has booked the time already, booking
        // it again would count it twice.
        if (IGameplaySession* session = IGameplaySession::Current();
            session && !run->idleTimeBooked)
            run->data->LogIdleTime(static_cast<int>(sceneID), session->GameplayScenePlayTime());
        // The order matters: money on its way is paid into the data, the data is saved, and only
        // then disposed of.
        SettleRewardsInFlight();
        SaveData();
        run->data->Dispose();
    }
    // The subscribed callbacks capture this object, so they have to be cut off before it is gone.
    run->subscriptions->Dispose();
    run->streams.nextZoneUnlockedSubject = Rx::Subject<Rx::Unit>();
    run->messageBroker->Dispose();
    // Stops the delayed rating prompt, which is targeted at this object and would otherwise call
    // into it after its destruction.
    Tweens::Kill(this);
    ForgetIfCurrent();
}

// The application's manager may be gone by the time the scene is torn down, so the play time of
// this zone is booked for the others now, with its current length, and saved with the rest.
void GameplayManager::OnApplicationQuit() {
    // Whichever of this and the session quits first, the last save holds both documents.
    Faunel::Data::Database::SaveTogether together;
    // Here CurrentZoneSeconds is the right measure, because no switch has taken place:
    // GameplayScenePlayTime would still hold the length of the zone before this one. The flag
    // keeps OnDestroy from booking the same stay again.
    IGameplaySession* session = IGameplaySession::Current();
    if (run->data && !run->idleTimeBooked && session) {
        run->data->LogIdleTime(static_cast<int>(sceneID), session->CurrentZoneSeconds());
        run->idleTimeBooked = true;
    }
    SettleRewardsInFlight();
    SaveData();
    if (session) session->SaveUserData();
}

// Money the interface shows on its way would otherwise land after the last save, or never.
void GameplayManager::SettleRewardsInFlight() {
    if (IGameplayScreens* screens = FindInWorld<IGameplayScreens>())
        screens->SettleRewardsInFlight();
}

glm::quat GameplayManager::CameraRotation() const {
    // The rotation is read once, from the first main camera found, and later turns of the camera
    // do not show in it. Until a camera exists the stored starting value is returned and the next
    // call tries again.
    if (!run->cameraRotationTaken)
        if (GameObject* camera = GameObject::FindWithTag("MainCamera")) {
            run->cameraRotation = camera->GetTransform()->Rotation();
            run->cameraRotationTaken = true;
        }
    return run->cameraRotation;
}

void GameplayManager::ForgetIfCurrent() {
    // The next scene's manager may have made itself current before this one is destroyed, so only
    // a reference that still points here is cleared.
    if (instance.Get() == this) instance = nullptr;
    ForgetInstance(this);
}

// Runs the action at most once, at the first progress value that is high enough: for level 5, the
// values 3, 4, 6, 7 run it at 6. Needs run->data. The subscription ends with the others in
// OnDestroy.
void GameplayManager::WhenProgressReaches(int level, std::function<void()> action) {
    run->subscriptions->Add(run->data->UnlockProgressObservable()
                                .First([level](int progress) { return progress >= level; })
                                .Subscribe([action = std::move(action)](int) { action(); }));
}

// Offered once per installation, and only to a player who reaches the level in this scene: one
// who was already past it when the scene started has been asked, or skipped, before.
void GameplayManager::ArmRatingPrompt() {
    const int threshold = run->config->PopupRatingFirstTimeShowRequiredProgressLevel;
    // With a threshold of 4, a scene that starts at 4 or more arms nothing, while one that starts
    // at 3 prompts when 4 is reached.
    if (run->data->UnlockProgressLevel >= threshold) return;
    run->subscriptions->Add(run->data->UnlockProgressObservable()
                                .First([threshold](int progress) { return progress == threshold; })
                                .Subscribe([this](int) {
                                    // The session is fetched when the level is reached and not
                                    // captured when arming, as it may have gone in between.
                                    IGameplaySession* session = IGameplaySession::Current();
                                    if (!session || session->User().RatingDone) return;
                                    Tweens::DelayedCall(
                                        RatingPromptDelay, [this] { OfferRating(); }, true)
                                        .SetTarget(this);
                                }));
}

void GameplayManager::OfferRating() {
    IGameplaySession* session = IGameplaySession::Current();
    IGameplayScreens* screens = FindInWorld<IGameplayScreens>();
    // Checked again because a delay has passed since the level was reached: the session or the
    // screens may be gone, or the rating done by another route.
    if (!session || !screens || session->User().RatingDone) return;
    screens->ShowRatingPopup();
    // Marked and saved as soon as the popup is shown, whatever the player answers, so a restart
    // does not ask again.
    session->User().RatingDone = true;
    session->SaveUserData();
}

// Files a site under each role its kind has; the roles are tested one by one because a kind may
// have several. Pass atRuntime for a site unlocked during play: it is then tallied, and the walk
// grid is rebuilt here instead of in Start.
void GameplayManager::RegisterSite(Site* site, bool atRuntime) {
    if (!site) {
        Log::Warning("GameplayManager: RegisterSite without a site; ignored");
        return;
    }
    // A second entry would subscribe to the site's streams twice and raise every signal double.
    if (Contains(run->sites, site)) {
        Log::Warning("GameplayManager: site '" + site->GetGameObject()->Name() +
                     "' registered twice; ignored");
        return;
    }
    run->sites.emplace_back(site);

    const SiteKind kind = SiteKindOf(site->SiteType());
    // A site that has the role but provides no items passes null here; RegisterFoodSource warns
    // about it and goes on.
    if (kind.Has(SiteRole::FoodSource)) RegisterFoodSource(dynamic_cast<IItemSource*>(site));
    if (kind.Has(SiteRole::Enclosure)) WatchZooSite(site);
    if (kind.Has(SiteRole::TrashBin)) run->trashBinSites.emplace_back(site);
    // One checkout is kept, so the site registered last replaces an earlier one.
    if (kind.Has(SiteRole::Checkout)) run->checkoutSite = site;
    if (kind.Has(SiteRole::StaffRoom)) run->hasStaff = true;
    if (kind.Has(SiteRole::FishingSpot)) WatchFishingSite(site);

    if (!atRuntime) return;
    RunTally::AddUnlock(site->IdentifierName(), Time::Seconds());
    UpdateWalkgrid();
    if (kind.Has(SiteRole::Enclosure)) LogZooSiteUnlocked(site);
}

// Reports nothing for a site whose configuration is not an enclosure's, or when no data is loaded
// to take the count from.
void GameplayManager::LogZooSiteUnlocked(const Site* site) const {
    const auto* zoo = dynamic_cast<const ZooSiteConfig*>(site->Config());
    if (!zoo || !run->data) return;
    AnalyticManager::LogEvent2("zoo_site_unlocked",
                               AnalyticManager::ParameterList()
                                   .Add("zoo_site_type", EnumToString(zoo->AnimalType))
                                   .Add("current_zoo_site_count", run->data->GetZooSiteCount()));
}

void GameplayManager::WatchZooSite(Site* site) {
    Rx::Observable<Rx::Unit> feedNeeded = site->FeedStaffNeededObservable();
    // A site need not offer either stream; an invalid one is skipped, and the other is still
    // watched.
    if (feedNeeded.IsValid())
        run->subscriptions->Add(
            feedNeeded.Subscribe([this] { run->streams.feedStaffNeededSubject.OnNext(); }));
    Rx::Observable<ContainerState> poo = site->PooContainerStateObservable();
    if (poo.IsValid())
        run->subscriptions->Add(
            poo.Where([](ContainerState s) { return s != ContainerState::Empty; })
                .Subscribe([this] { run->streams.cleanPooStaffNeededSubject.OnNext(); }));
}

// The condition is the reverse of the one for poo: a fisher is wanted when the container is empty,
// a cleaner when it is not.
void GameplayManager::WatchFishingSite(Site* site) {
    auto* source = dynamic_cast<IItemSource*>(site);
    if (!source) return;
    Rx::Observable<ContainerState> fish = source->ContainerStateObservable();
    if (!fish.IsValid()) return;
    run->subscriptions->Add(
        fish.Where([](ContainerState s) { return s == ContainerState::Empty; }).Subscribe([this] {
            run->streams.fisherStaffNeededSubject.OnNext();
        }));
}

void GameplayManager::UnregisterSite(Site* site) {
    if (!site) return;
    Remove(run->sites, site);
    if (SiteKindOf(site->SiteType()).Has(SiteRole::TrashBin)) Remove(run->trashBinSites, site);
}

void GameplayManager::RegisterFoodSource(IItemSource* itemSource) {
    if (!itemSource) {
        Log::Warning("GameplayManager: a food site that provides no items; not a food source");
        return;
    }
    // Listed before the stream is checked, so a source without one can still be used for tasks and
    // restocking. It just never wakes an idle feeder by itself.
    run->itemSources.emplace_back(itemSource);
    Rx::Observable<ContainerState> state = itemSource->ContainerStateObservable();
    if (!state.IsValid()) return;
    // Food appearing, or more of it, may be what an idle feeder waits for.
    run->subscriptions->Add(
        state.DistinctUntilChanged()
            .Where([](ContainerState s) { return s != ContainerState::Empty; })
            .Subscribe([this] { run->streams.feedStaffNeededSubject.OnNext(); }));
}

// The latest registration replaces the previous player, and null is accepted and clears it. Users
// of run->player therefore check it each time.
void GameplayManager::RegisterPlayer(IGameplayPlayer* playerController) {
    run->player = playerController;
}

void GameplayManager::RegisterMapMarkerEntity(IMapMarkerEntity* marker) {
    if (!marker) {
        Log::Warning("GameplayManager: RegisterMapMarkerEntity without a marker; ignored");
        return;
    }
    // A repeated registration is dropped without a warning, unlike with sites.
    if (!Contains(run->mapMarkerEntities, marker)) run->mapMarkerEntities.emplace_back(marker);
}

void GameplayManager::UnregisterMapMapMarkerEntity(IMapMarkerEntity* marker) {
    Remove(run->mapMarkerEntities, marker);
}

void GameplayManager::RegisterMapCameraController(IMapCameraController* controller) {
    if (!controller) {
        Log::Warning("GameplayManager: RegisterMapCameraController without a controller; ignored");
        return;
    }
    // The last controller registered is used; a null one was turned away above and leaves the
    // earlier one in place.
    run->mapCameraController = controller;
}

void GameplayManager::ToggleMapMarkerEntitiesVisibility(bool visible) {
    for (IMapMarkerEntity* marker : Live(run->mapMarkerEntities)) {
        marker->SetVisibility(visible);
        // Only markers being shown are aligned. Hidden ones are left as they are and catch up when
        // they are next shown.
        if (visible) marker->AlignWithMapView();
    }
}

// Measures in a straight line, height included, and not along the walkable path. Squared distances
// are enough for comparing: bins 3 and 4 units away give 9 and 16, so the first wins. On a tie the
// bin registered earlier stays. Null when there is no bin.
Site* GameplayManager::GetClosestTrashBinSite(const glm::vec3& fromPosition) const {
    Site* closest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (Site* bin : Live(run->trashBinSites)) {
        ::Transform* stop = bin->AgentStopPoint();
        // The place where an agent would stand counts; the bin's own position only serves when no
        // stop point is set.
        const glm::vec3 at = stop ? stop->Position() : bin->GetTransform()->Position();
        const glm::vec3 d = at - fromPosition;
        const float squared = glm::dot(d, d);
        if (squared < best) {
            best = squared;
            closest = bin;
        }
    }
    return closest;
}

// Considers enclosures that can be visited now and are not in the given list. The entries of that
// list are only compared by address, so one that has since been destroyed does no harm.
Site* GameplayManager::GetRandomUnvisitedZooSite(const std::vector<Site*>& visitedZooSites) const {
    std::vector<Site*> candidates;
    for (Site* site : Live(run->sites)) {
        if (!SiteKindOf(site->SiteType()).Has(SiteRole::Enclosure) || !site->CanBeVisited())
            continue;
        if (std::find(visitedZooSites.begin(), visitedZooSites.end(), site) !=
            visitedZooSites.end())
            continue;
        candidates.push_back(site);
    }
    return Utils::GetRandom(candidates);
}

std::vector<IItemSource*> GameplayManager::GetTruckFillableStorageSites() const {
    std::vector<IItemSource*> storage;
    for (IItemSource* source : Live(run->itemSources)) {
        // The item source and the site are two faces of the same object, and the role can only be
        // read from the site. A source that is not a site is left out.
        auto* site = dynamic_cast<Site*>(source);
        if (site && SiteKindOf(site->SiteType()).Has(SiteRole::Restocked))
            storage.push_back(source);
    }
    return storage;
}

// Lets a holder of an older pointer ask whether the storage still exists, since the pointer is
// compared and not followed. Null is ruled out first, because it would match a listed source that
// has been destroyed.
bool GameplayManager::IsStorageSiteValid(const IItemSource* storageSite) const {
    return storageSite && Contains(run->itemSources, storageSite);
}

// Counts living sources only, as entries of destroyed ones can stay in the list. A source that is
// empty still counts.
bool GameplayManager::HasStorageSite() const { return !Live(run->itemSources).empty(); }

// On false the output is left untouched, so check the result before using the point.
bool GameplayManager::GetRandomAgentIdlePoint(glm::vec3& randomPoint) const {
    std::vector<::Transform*> points = Live(agentIdlePoints);
    if (points.empty()) {
        Log::Warning("GameplayManager: the scene has no agent idle points");
        return false;
    }
    randomPoint = Utils::GetRandom(points)->Position();
    return true;
}

::Transform* GameplayManager::GetRandomThiefEscapePoint(ThiefType thiefType) const {
    // The type's number picks the list of points: with two lists, 0 and 1 are valid. Both a type
    // without a list and a list without living points give null, so the caller has to cope with
    // having no way out.
    const int index = static_cast<int>(thiefType);
    if (index < 0 || index >= static_cast<int>(thiefEscapePointsByType.size())) {
        Log::Warning("GameplayManager: no escape points for thief type " + std::to_string(index));
        return nullptr;
    }
    std::vector<::Transform*> points = Live(thiefEscapePointsByType[static_cast<size_t>(index)]);
    if (points.empty()) {
        Log::Warning("GameplayManager: the scene has no escape points for thief type " +
                     std::to_string(index));
        return nullptr;
    }
    return Utils::GetRandom(points);
}

// The gift waits while the player is chasing a thief or a guide holds the focus. A missing player
// or guide does not hold it back.
bool GameplayManager::ShouldShowPopupGift() const {
    const IGameplayPlayer* p = run->player.Get();
    const IFocusGuide* guide = guideManager.Get();
    return !(p && p->IsInThiefMode()) && !(guide && guide->HasActiveFocusSession());
}

GameObject* GameplayManager::SpawnDeliveryTruck() {
    if (!deliveryTruckConfig) {
        Log::Warning(
            "GameplayManager: SpawnDeliveryTruck in a scene without a deliveryTruckConfig");
        return nullptr;
    }
    GameObject* truck = deliveryTruckPrefab.Get();
    if (!truck) {
        Log::Warning("GameplayManager: SpawnDeliveryTruck without a deliveryTruckPrefab");
        return nullptr;
    }
    // No storage to fill is an ordinary state of a young zoo, so unlike the two gaps in the
    // scene's setup above it gives null without a warning.
    if (!HasStorageSite()) return nullptr;
    return GameObject::Instantiate(truck);
}

void GameplayManager::SaveData() {
    // Without loaded data there is nothing to write, so the shutdown paths can call this without
    // checking.
    if (run->data) Faunel::Data::Database::SaveGameplayData(*run->data);
}

void GameplayManager::UpdateWalkgrid() {
    // The surface assigned in the scene is preferred; otherwise one is searched for in this
    // object's world. Without either, nothing is rebuilt.
    NavSurface* surface = walkgridSurface.Get();
    if (!surface) surface = NavSurface::Find(GetGameObject()->GetWorld());
    if (surface) surface->Rebuild();
}

// The stick is the input's own, so it is hidden and shown also in a scene that authors no
// canvas for it.
void GameplayManager::ToggleJoystickInput(bool on) {
    if (!on) Input::ReleaseJoystick();
    Input::SetJoystickVisible(on);
    if (GameObject* joystick = joyStickCanvas.Get()) joystick->SetActive(on);
}

// Calls for security staff and puts the player into thief mode; OnThiefDestroyed undoes the
// latter. The signal goes out even when no player is registered.
void GameplayManager::OnThiefAppear() {
    run->streams.securityStaffNeededSubject.OnNext();
    if (IGameplayPlayer* p = run->player.Get()) p->ToggleThiefMode(true);
}

void GameplayManager::OnThiefDestroyed() {
    CurrentActiveThief = nullptr;
    if (IGameplayPlayer* p = run->player.Get()) p->ToggleThiefMode(false);
}

// Mirrors the buff in a flag for this run and then tells the saved data. The switch only picks the
// flag, so an unknown type is turned away before anything has changed.
void GameplayManager::OnBuffStateChanged(const BuffStateChange& buffInfo) {
    bool* flag = nullptr;
    switch (buffInfo.Type) {
        case BuffType::VisitorPeakHour:
            flag = &run->buffPeakHourState;
            break;
        case BuffType::XIncome:
            flag = &run->buffXIncomeState;
            break;
        case BuffType::StaffSpeedup:
            flag = &run->buffStaffSpeedupState;
            break;
    }
    if (!flag) {
        Log::Warning("GameplayManager: a buff of unknown type " +
                     std::to_string(static_cast<int>(buffInfo.Type)) + "; ignored");
        return;
    }
    *flag = buffInfo.Applied;
    // The group comes at once; the schedule's shorter waits begin after its current one.
    if (buffInfo.Type == BuffType::VisitorPeakHour && buffInfo.Applied)
        TrySpawnGroupOfVisitors(Random::Range(MinPeakHourGroup, MaxPeakHourGroup + 1));
    // The flag and the visitor group do not depend on saved data, so they are handled before this
    // check.
    if (!run->data) return;
    if (buffInfo.Applied) {
        run->data->OnBuffApplied(buffInfo.Type);
    } else {
        run->data->OnBuffRemoved(buffInfo.Type);
    }
}
