#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/json/JsonTraits.h"
#include "engine/rx/Disposable.h"
#include "engine/rx/Observable.h"
#include "engine/rx/Subject.h"
#include "engine/rx/Unit.h"
#include "game/config/ConfigEnums.h"
#include "game/foundation/BitSet32.h"
#include "game/persistence/AgentStateData.h"
#include "game/persistence/ProductionSiteStateData.h"
#include "game/persistence/SiteStateData.h"

struct GameplayConfig;
struct PlayerConfig;
struct SiteConfig;
struct StaffConfig;
struct ZooSiteConfig;
struct StaffSiteConfig;
struct StorageSiteConfig;
struct ProductionSiteConfig;
struct TransformationSiteConfig;
struct FishingSiteConfig;
struct UnlockableWrapperSiteConfig;

namespace Faunel::Data {

namespace Purchase {
class PurchaseInfoGroup;
}

// What a site is, as far as finding its record goes.
struct SiteRecordKey {
    SiteType Type = SiteType::FoodProduction;
    // The value of the site's identifier.
    int ID = 0;
    // The food a production or storage site deals in.
    ItemType Item = ItemType::Any;
    // The kind of staff a staff room hires.
    StaffType Staff = StaffType::Feed;
};

// A state record with the configuration record it was made from. The configuration is null when
// it has gone from the data; the record is null only when it never existed and could not be made.
template <class Config, class State>
using ConfigAndState = std::pair<const Config*, std::shared_ptr<State>>;

// The saved state of the zoo, shared by all zones and saved under "GameplayData": money, the
// progress level, the per-site records, upgrade states, unlocked zones, idle times and the gift
// timer. The world registry of the running gameplay scene owns it, initializes it against the
// configuration and saves it; everyone else changes it through these operations and watches its
// streams. Money changes alone never save.
class GameplayData {
public:
    static constexpr int DataSchemaVersion = 1;
    // One staff group per zone.
    static constexpr int StaffGroupSlotCount = 3;

    GameplayData();
    ~GameplayData();
    GameplayData(const GameplayData&) = delete;
    GameplayData& operator=(const GameplayData&) = delete;

    // Saved.
    int Money = 0;
    int UnlockProgressLevel = 0;
    bool TutorialFinished = false;
    int GiftCountdownTimer = 0;
    int GiftClaimedCount = 0;
    bool BuffFreeOfferUsed = false;
    bool HandTutorialShowed = false;
    // Not saved: false after every load.
    bool GiftClaimed = false;

    // Replays the balance.
    Rx::Observable<int> MoneyObservable() const { return moneySubject.AsObservable(); }
    // A payment was refused for want of money.
    Rx::Observable<Rx::Unit> InsufficientMoneyObservable() const {
        return insufficientMoneySubject.AsObservable();
    }
    // Replays the progress level.
    Rx::Observable<int> UnlockProgressObservable() const {
        return unlockProgressSubject.AsObservable();
    }
    // The seconds left on the gift timer of the current countdown; it completes when the gift is
    // ready. Each restart makes a new countdown, announced on GiftAvailableObservable.
    Rx::Observable<int> GiftCountdownTimerObservable() const {
        return giftCountdownTimerSubject.AsObservable();
    }
    Rx::Observable<Rx::Unit> GiftAvailableObservable() const {
        return giftAvailableSubject.AsObservable();
    }
    // Whether one of the player's upgrades is affordable; completes once none is left to buy.
    Rx::Observable<bool> PlayerUpgradePurchasableStateObservable() const {
        return playerUpgradePurchasableStateSubject.AsObservable();
    }

    // Saturates at the int range instead of wrapping around.
    void AddMoney(int amount);
    // False, and the shortfall told on InsufficientMoneyObservable, when Money < amount.
    bool SubtractMoney(int amount);
    void NotifyInsufficientMoney();

    // Raises the level (saving and publishing it); false when it is already that high.
    bool UpdateUnlockProgress(int newProgressLevel);
    void FinishTutorial();
    void MarkJoystickTutorialShowed();
    // Saved with the next save.
    void MarkBuffFreeOfferUsed();

    int GetBaseGiftRewardAmount() const;
    void ClaimGift();
    // Starts a full wait for the next gift.
    void ResetGift();

    bool IsZoneUnlocked(int zoneIndex) const;
    // Saved with the next save.
    void MarkZoneAsUnlocked(int zoneIndex);
    // The last of the unlocked zones counting up from zone 0 without a gap; 0 when none is.
    int GetHighestUnlockedZoneIndex() const;
    float GetZoneIdleTime(int zoneIndex) const;
    void ResetZoneIdleTime(int zoneIndex);
    // The current zone has just been played for `playTime` seconds: every other unlocked zone
    // was idle that long, and the current one no longer is.
    void LogIdleTime(int currentZoneIndex, float playTime);

    // Each load returns the site's record, made on first use from the configuration; an existing
    // record is returned as it is, whatever the configuration says now.
    ConfigAndState<ZooSiteConfig, ZooSiteStateData> LoadZooSiteStateData(int zooSiteID);
    // The staff room of that kind in the current zone.
    ConfigAndState<StaffSiteConfig, StaffSiteStateData> LoadStaffSiteStateData(StaffType staffType,
                                                                               int siteID);
    ConfigAndState<StorageSiteConfig, StorageSiteStateData> LoadStorageSiteStateData(
        ItemType itemType, int siteID);
    // The record's class follows the site's food: seaweed, chicken and grass plots have their own.
    ConfigAndState<ProductionSiteConfig, ProductionSiteStateData> LoadProductionSiteStateData(
        ItemType itemType, int siteID);
    ConfigAndState<TransformationSiteConfig, TransformationSiteStateData>
    LoadTransformationSiteStateData(int siteID);
    // The fishing site brings its own configuration.
    std::shared_ptr<FishingSiteStateData> LoadFishingSiteStateData(int siteID,
                                                                   const FishingSiteConfig& config);
    ConfigAndState<UnlockableWrapperSiteConfig, UnlockableWrapperSiteStateData>
    LoadUnlockableWrapperSiteStateData(int siteID);
    // Production, storage, transformation, zoo and staff sites; any other kind has no record
    // here and gets an empty pair.
    ConfigAndState<SiteConfig, SiteStateData> LoadSiteStateData(const SiteRecordKey& site);

    ConfigAndState<PlayerConfig, PlayerStateData> LoadPlayerStateData();
    // The staff group of a zone is its zone index.
    ConfigAndState<StaffConfig, StaffStateData> LoadStaffStateData(StaffType staffType,
                                                                   int staffGroupID);
    std::shared_ptr<StaffStateData> GetStaffStateForZone(int zoneIndex) const;
    std::shared_ptr<StaffStateData> GetStaffStateData(int staffGroupID) const;
    // One record serves every kind of visitor.
    std::shared_ptr<VisitorStateData> GetVisitorStateData(VisitorType visitorType) const;
    // Every enclosure ever loaded, in any zone.
    int GetZooSiteCount() const { return static_cast<int>(zooSiteDataLookup.size()); }
    // Everything bought for good: unlocked sites of every kind, animals in the enclosures and
    // unlocked zones. It only grows in play, so a save holding fewer than an earlier one is older.
    int UnlockedCount() const;

    // Called by the world registry as boosts start and end.
    void OnBuffApplied(BuffType buffType);
    void OnBuffRemoved(BuffType buffType);

    // Once per gameplay scene, after loading: fills what an older or fresh document lacks, then
    // starts the gift timer and the player-upgrade signal. `currentZoneIndex` is the zone of the
    // scene, which staff-room lookups and the gift amount depend on. The configuration must
    // outlive this object.
    void Initialize(const GameplayConfig& gameplayConfig, int currentZoneIndex);
    // What a stored document may hold but the game never has (negative money or progress, more
    // staff groups than zones) is brought into range, each with a line naming the field. The
    // Database does this on every load.
    void BringIntoRange();
    // Ends every stream and timer; called when the gameplay scene is torn down (and on
    // destruction).
    void Dispose();

    // How a save is made: the world registry installs its own. Without one the document goes
    // straight to the Database.
    void SetSaveAction(std::function<void()> save) { saveAction = std::move(save); }

    int Version() const { return version; }
    // A document written by a later version is read as far as this one knows it and saved as
    // this version's; the Database keeps the original aside first.
    bool IsOfALaterVersion() const { return version > DataSchemaVersion; }
    void TakeCurrentVersion() { version = DataSchemaVersion; }
    int CurrentZoneIndex() const { return currentZoneIndex; }
    bool IsInitialized() const { return gameplayConfig != nullptr; }
    BitSet32 ZoneUnlockStateBitSet() const { return zoneUnlockStateBitSet; }
    const std::optional<std::vector<float>>& ZoneIdleTimes() const { return zoneIdleTimes; }
    const std::vector<std::shared_ptr<StaffStateData>>& StaffGroupDataList() const {
        return staffGroupDataList;
    }
    const std::shared_ptr<PlayerStateData>& PlayerData() const { return playerData; }
    const std::map<int, std::shared_ptr<ZooSiteStateData>>& ZooSiteDataLookup() const {
        return zooSiteDataLookup;
    }
    const std::map<int, std::shared_ptr<ProductionSiteStateData>>& ProductionSiteDataLookup()
        const {
        return productionSiteDataLookup;
    }

    template <class A>
    void Describe(A& a) {
        a("_version", version);
        a("Money", Money);
        a("zooSiteDataLookup", zooSiteDataLookup);
        a("staffSiteDataLookup", staffSiteDataLookup);
        a("storageSiteDataLookup", storageSiteDataLookup);
        a("productionSiteDataLookup", productionSiteDataLookup);
        a("transformationSiteDataLookup", transformationSiteDataLookup);
        a("fishingSiteDataLookup", fishingSiteDataLookup);
        a("unlockableWrapperSiteDataLookup", unlockableWrapperSiteDataLookup);
        a("playerData", playerData);
        // One per zone: an unreadable group is made afresh in its own slot by Initialize.
        a("staffGroupDataList", staffGroupDataList, Json::ByPosition{});
        a("UnlockProgressLevel", UnlockProgressLevel);
        a("zoneUnlockStateBitSet", zoneUnlockStateBitSet);
        a("zoneIdleTimes", zoneIdleTimes, Json::ByPosition{});
        a("TutorialFinished", TutorialFinished);
        a("GiftCountdownTimer", GiftCountdownTimer);
        a("GiftClaimedCount", GiftClaimedCount);
        a("BuffFreeOfferUsed", BuffFreeOfferUsed);
        a("HandTutorialShowed", HandTutorialShowed);
        a("unknown", unknownFields);
    }

private:
    void Save();
    bool CheckInitialized(const char* operation) const;
    bool CheckZoneIndex(int zoneIndex, const char* operation) const;
    int ZoneCount() const;
    void MigrateStaffGroups();
    void MigrateZoneUnlocks();
    void MigrateZoneIdleTimes();
    void InitializeGiftTimer(bool resetTimer);
    void TickGiftCountdown();
    void SetupPurchaseInfo();
    void UpdatePlayerUpgradePurchasableState();
    void ApplyVisitorTuning(float movementSpeed, float zooSiteVisitDuration);
    void OnBuffChanged(BuffType buffType, bool applied, const char* operation);

    int version = 0;
    std::map<int, std::shared_ptr<ZooSiteStateData>> zooSiteDataLookup;
    std::map<int, std::shared_ptr<StaffSiteStateData>> staffSiteDataLookup;
    std::map<int, std::shared_ptr<StorageSiteStateData>> storageSiteDataLookup;
    std::map<int, std::shared_ptr<ProductionSiteStateData>> productionSiteDataLookup;
    std::map<int, std::shared_ptr<TransformationSiteStateData>> transformationSiteDataLookup;
    std::map<int, std::shared_ptr<FishingSiteStateData>> fishingSiteDataLookup;
    std::map<int, std::shared_ptr<UnlockableWrapperSiteStateData>> unlockableWrapperSiteDataLookup;
    // Absent until the first initialization.
    std::shared_ptr<PlayerStateData> playerData;
    // Empty slots are filled at initialization.
    std::vector<std::shared_ptr<StaffStateData>> staffGroupDataList;
    BitSet32 zoneUnlockStateBitSet;
    // Absent in documents older than idle income.
    std::optional<std::vector<float>> zoneIdleTimes;
    // What a later version saved here, written back as it was.
    Json::UnknownFields unknownFields;

    std::shared_ptr<VisitorStateData> visitorData;
    Rx::BehaviorSubject<int> moneySubject;
    Rx::Subject<Rx::Unit> insufficientMoneySubject;
    Rx::BehaviorSubject<int> unlockProgressSubject;
    Rx::BehaviorSubject<int> giftCountdownTimerSubject;
    Rx::BehaviorSubject<Rx::Unit> giftAvailableSubject{Rx::Unit{}};
    Rx::BehaviorSubject<bool> playerUpgradePurchasableStateSubject{false};
    Rx::Disposable giftCountdownUpdateCancel;
    Rx::CompositeDisposable subscriptions;
    std::unique_ptr<Purchase::PurchaseInfoGroup> playerUpgradePurchaseInfo;
    const GameplayConfig* gameplayConfig = nullptr;
    int currentZoneIndex = 0;
    std::function<void()> saveAction;
    bool disposed = false;
};

}  // namespace Faunel::Data
