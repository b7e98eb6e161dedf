/*
 * Changes the zoo's saved state and tells listeners about it: an operation writes the plain
 * fields, then pushes the new value to the matching stream. Initialize stores the configuration,
 * fills in missing records and starts the gift countdown and the player-upgrade signal; work that
 * needs the configuration is refused with a warning until then. Some operations save at once,
 * while others leave their change in memory for a later save. Dispose stops the timer and
 * subscriptions, whose callbacks hold a bare `this`, before it replaces the streams.
 */
#include "game/persistence/GameplayData.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/rx/Timers.h"
#include "game/config/ConfigManager.h"
#include "game/config/GameplayConfig.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/Database.h"
#include "game/persistence/PurchaseInfo.h"
#include "game/persistence/UpgradeStateExtensions.h"

namespace Faunel::Data {

namespace {

// Callers do the arithmetic in 64 bits and narrow it here, so 2147483000 + 1000 ends at 2147483647
// instead of overflowing.
int SaturatedInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

void AtLeastZero(int& value, std::string_view field) {
    if (value >= 0) return;
    Log::Warning("GameplayData: " + std::string(field) + ": " + std::to_string(value) +
                 " is below 0; using 0");
    value = 0;
}

}  // namespace

// The staff list starts as three empty slots, not three records. The streams are seeded with the
// fields' defaults, and reading a document into the fields does not touch them, so Initialize has
// to publish the loaded values.
GameplayData::GameplayData()
    : staffGroupDataList(StaffGroupSlotCount),
      visitorData(std::make_shared<VisitorStateData>()),
      moneySubject(Money),
      unlockProgressSubject(UnlockProgressLevel),
      giftCountdownTimerSubject(GiftCountdownTimer) {}

GameplayData::~GameplayData() { Dispose(); }

// Callers change their field first and call this afterwards, so that the save carries the new
// value.
void GameplayData::Save() {
    if (saveAction) {
        saveAction();
    } else {
        Database::SaveGameplayData(*this);
    }
}

// The configuration pointer doubles as the "initialized" flag. Dispose leaves it set, so this
// still passes on a disposed object; code that must not run then has to test `disposed` itself.
bool GameplayData::CheckInitialized(const char* operation) const {
    if (gameplayConfig) return true;
    Log::Warning(std::string("GameplayData: ") + operation + " before Initialize; ignored");
    return false;
}

// Gives 0 before Initialize, which makes loops over the zones do nothing instead of following a
// null pointer.
int GameplayData::ZoneCount() const {
    return gameplayConfig ? static_cast<int>(gameplayConfig->ZoneConfigs.size()) : 0;
}

bool GameplayData::CheckZoneIndex(int zoneIndex, const char* operation) const {
    // The limit is the width of the unlock bit set, not the number of configured zones. With three
    // zones configured, index 10 still passes, so code that goes on to index ZoneConfigs checks
    // its size separately.
    if (zoneIndex >= 0 && zoneIndex < 32) return true;
    Log::Warning(std::string("GameplayData: ") + operation + "(" + std::to_string(zoneIndex) +
                 ") is not a zone index");
    return false;
}

void GameplayData::AddMoney(int amount) {
    Money = SaturatedInt(int64_t(Money) + amount);
    moneySubject.OnNext(Money);
}

// The whole balance may be spent: with 50, paying 50 leaves 0, while paying 51 changes nothing and
// emits only the shortfall.
bool GameplayData::SubtractMoney(int amount) {
    if (Money < amount) {
        insufficientMoneySubject.OnNext();
        return false;
    }
    Money = SaturatedInt(int64_t(Money) - amount);
    moneySubject.OnNext(Money);
    return true;
}

void GameplayData::NotifyInsufficientMoney() { insufficientMoneySubject.OnNext(); }

// The level only rises. Saving comes before publishing, so whatever listeners change in response
// is not part of that save.
bool GameplayData::UpdateUnlockProgress(int newProgressLevel) {
    if (UnlockProgressLevel >= newProgressLevel) return false;
    UnlockProgressLevel = newProgressLevel;
    Save();
    unlockProgressSubject.OnNext(UnlockProgressLevel);
    return true;
}

void GameplayData::FinishTutorial() {
    TutorialFinished = true;
    Save();
}

void GameplayData::MarkJoystickTutorialShowed() {
    HandTutorialShowed = true;
    Save();
}

void GameplayData::MarkBuffFreeOfferUsed() { BuffFreeOfferUsed = true; }

// The reward grows with each claim up to a cap, and the zone's multiplier is applied after the
// cap, so the result can exceed it. With base 100, extra 50, three claims, a cap of 200 and
// multiplier 3: 100 + 150 = 250, capped to 200, paid as 600.
int GameplayData::GetBaseGiftRewardAmount() const {
    if (!CheckInitialized("GetBaseGiftRewardAmount")) return 0;
    const GameplayConfig& config = *gameplayConfig;
    const int64_t grown = int64_t(config.GiftBaseRewardAmount) +
                          int64_t(config.GiftExtraRewardAmount) * GiftClaimedCount;
    const int64_t capped = std::min<int64_t>(grown, config.MaxGiftRewardAmount);
    int64_t multiplier = 1;
    if (currentZoneIndex >= 0 && currentZoneIndex < ZoneCount())
        multiplier = config.ZoneConfigs[static_cast<size_t>(currentZoneIndex)].IncomeMultipler;
    else
        Log::Warning("GameplayData: zone " + std::to_string(currentZoneIndex) +
                     " has no configuration; gift paid without its income multiplier");
    return SaturatedInt(capped * multiplier);
}

// Only records the claim; it neither pays nor restarts the wait. The raised count feeds
// GetBaseGiftRewardAmount, so an amount read after this call is already that of the next gift.
void GameplayData::ClaimGift() {
    GiftClaimed = true;
    ++GiftClaimedCount;
}

void GameplayData::ResetGift() {
    // The `disposed` test is needed because CheckInitialized still passes after Dispose, and a
    // timer started then would outlive the teardown.
    if (disposed || !CheckInitialized("ResetGift")) return;
    GiftClaimed = false;
    InitializeGiftTimer(true);
}

// With `resetTimer` false the countdown goes on from the seconds already in GiftCountdownTimer. It
// reads the configuration unchecked, so callers make sure that it is set.
void GameplayData::InitializeGiftTimer(bool resetTimer) {
    if (resetTimer) GiftCountdownTimer = gameplayConfig->GiftWaitTime;
    // The old interval must stop before a new one starts, or two of them would count down the same
    // field.
    giftCountdownUpdateCancel.Dispose();
    // Replacing the stream drops the old countdown's subscribers without a completion: they were
    // waiting for a gift that is no longer coming, and re-subscribe on GiftAvailable.
    giftCountdownTimerSubject = Rx::BehaviorSubject<int>(GiftCountdownTimer);
    giftCountdownUpdateCancel = Rx::Interval(1.0).Subscribe([this] { TickGiftCountdown(); });
    // Announced last, so a listener that asks for the countdown in response gets the new stream
    // and not the one just replaced.
    giftAvailableSubject.OnNext();
}

// Runs once a second. Completion comes one tick after 0 is published: from 2, the ticks emit 1,
// then 0, and the third completes the stream.
void GameplayData::TickGiftCountdown() {
    if (GiftCountdownTimer > 0) {
        --GiftCountdownTimer;
        giftCountdownTimerSubject.OnNext(GiftCountdownTimer);
        return;
    }
    // Stopped before completing: a listener may restart the timer from the completion.
    giftCountdownUpdateCancel.Dispose();
    giftCountdownTimerSubject.OnCompleted();
}

bool GameplayData::IsZoneUnlocked(int zoneIndex) const {
    if (!CheckZoneIndex(zoneIndex, "IsZoneUnlocked")) return false;
    return zoneUnlockStateBitSet.IsSet(zoneIndex);
}

void GameplayData::MarkZoneAsUnlocked(int zoneIndex) {
    if (!CheckZoneIndex(zoneIndex, "MarkZoneAsUnlocked")) return;
    // Leaving here on a repeat keeps a zone from being tallied twice.
    if (zoneUnlockStateBitSet.IsSet(zoneIndex)) return;
    zoneUnlockStateBitSet.SetBit(zoneIndex);
    // The tally needs the zone's configured ID. Without one the zone is still unlocked, only not
    // tallied.
    if (gameplayConfig && zoneIndex < static_cast<int>(gameplayConfig->ZoneConfigs.size()))
        RunTally::AddUnlock(
            ConfigManager::NameOf(gameplayConfig->ZoneConfigs[static_cast<size_t>(zoneIndex)].ID),
            Time::Seconds());
}

int GameplayData::GetHighestUnlockedZoneIndex() const {
    int highest = 0;
    // Stops at the first locked zone: with 0, 1 and 3 unlocked the result is 1.
    for (int zone = 0; zone < ZoneCount() && zoneUnlockStateBitSet.IsSet(zone); ++zone)
        highest = zone;
    return highest;
}

float GameplayData::GetZoneIdleTime(int zoneIndex) const {
    if (!zoneIdleTimes || zoneIndex < 0 || zoneIndex >= static_cast<int>(zoneIdleTimes->size())) {
        Log::Warning("GameplayData: no idle time for zone " + std::to_string(zoneIndex));
        return 0.0f;
    }
    return (*zoneIdleTimes)[static_cast<size_t>(zoneIndex)];
}

void GameplayData::ResetZoneIdleTime(int zoneIndex) {
    if (!zoneIdleTimes || zoneIndex < 0 || zoneIndex >= static_cast<int>(zoneIdleTimes->size())) {
        Log::Warning("GameplayData: no idle time for zone " + std::to_string(zoneIndex));
        return;
    }
    (*zoneIdleTimes)[static_cast<size_t>(zoneIndex)] = 0.0f;
}

// The parameter hides the member of the same name, so the caller's zone counts here. If zone 1 is
// played for 60 seconds and zones 0, 1 and 2 hold 10, 30 and 0 with zone 2 locked, they end at 70,
// 0 and 0.
void GameplayData::LogIdleTime(int currentZoneIndex, float playTime) {
    if (!CheckInitialized("LogIdleTime")) return;
    std::vector<float>& idleTimes = *zoneIdleTimes;
    const int zones = std::min(ZoneCount(), static_cast<int>(idleTimes.size()));
    for (int zone = 0; zone < zones; ++zone) {
        float& idle = idleTimes[static_cast<size_t>(zone)];
        if (zone == currentZoneIndex)
            idle = 0.0f;
        else if (zoneUnlockStateBitSet.IsSet(zone))
            idle += playTime;
    }
}

// Both values are set before the single pulse, so listeners never see one new value beside an old
// one.
void GameplayData::ApplyVisitorTuning(float movementSpeed, float zooSiteVisitDuration) {
    visitorData->MovementSpeed = movementSpeed;
    visitorData->ZooSiteVisitDuration = zooSiteVisitDuration;
    visitorData->NotifyStateChange();
}

void GameplayData::OnBuffApplied(BuffType buffType) {
    OnBuffChanged(buffType, true, "OnBuffApplied");
}

void GameplayData::OnBuffRemoved(BuffType buffType) {
    OnBuffChanged(buffType, false, "OnBuffRemoved");
}

void GameplayData::OnBuffChanged(BuffType buffType, bool applied, const char* operation) {
    if (!CheckInitialized(operation)) return;
    switch (buffType) {
        // Start and end send the same pulse, so `applied` plays no part here.
        case BuffType::StaffSpeedup:
            // Staff recompute their speed from the record's change pulse.
            for (const auto& staff : staffGroupDataList)
                if (staff) staff->NotifyStateChange();
            break;
        // The end writes the configured normal values instead of restoring remembered ones, so one
        // removal is enough however often the boost was applied.
        case BuffType::VisitorPeakHour: {
            const auto& v = gameplayConfig->Visitor;
            if (applied)
                ApplyVisitorTuning(v.PeakHourMovementSpeed, v.PeakHourZooSiteVisitDuration);
            else
                ApplyVisitorTuning(v.MovementSpeed, v.ZooSiteVisitDuration);
            break;
        }
        // This boost changes no state record, so there is nothing to update or announce.
        case BuffType::XIncome:
            break;
    }
}

void GameplayData::Initialize(const GameplayConfig& config, int zoneIndex) {
    if (disposed) {
        Log::Warning("GameplayData: Initialize after Dispose; ignored");
        return;
    }
    if (gameplayConfig) {
        Log::Warning("GameplayData: Initialize called twice; the second call is ignored");
        return;
    }
    // Set before everything below, because the migration steps and SetupPurchaseInfo read the
    // configuration through this pointer.
    gameplayConfig = &config;
    currentZoneIndex = zoneIndex;

    // A loaded player record is kept as it is; only a document without one gets default upgrade
    // states.
    if (!playerData) {
        playerData = std::make_shared<PlayerStateData>();
        playerData->HandCapacityUpgradeState =
            UpgradeStateExtensions::CreateDefaultFrom(config.Player.HandCapacityUpgradeConfig);
        playerData->MovementSpeedUpgradeState =
            UpgradeStateExtensions::CreateDefaultFrom(config.Player.MovementSpeedUpgradeConfig);
    }
    MigrateStaffGroups();
    // The normal tuning; a peak hour that starts later applies its own.
    visitorData->MovementSpeed = config.Visitor.MovementSpeed;
    visitorData->ZooSiteVisitDuration = config.Visitor.ZooSiteVisitDuration;
    // Version 0 is the value of a fresh object or of a document that stored none. Only then are
    // unlocks derived from progress; otherwise the stored bits stand.
    if (version <= 0) MigrateZoneUnlocks();
    MigrateZoneIdleTimes();

    moneySubject.OnNext(Money);
    unlockProgressSubject.OnNext(UnlockProgressLevel);
    // A saved 45 resumes at 45 seconds; a saved 0 starts a full wait.
    InitializeGiftTimer(GiftCountdownTimer <= 0);
    // Needs playerData, which it dereferences, so it has to follow the block that creates it.
    SetupPurchaseInfo();
    // Stamped after the unlock migration, which tests the old value. A higher version number is
    // left alone.
    if (version <= 0) version = DataSchemaVersion;
}

void GameplayData::BringIntoRange() {
    AtLeastZero(Money, "Money");
    AtLeastZero(UnlockProgressLevel, "UnlockProgressLevel");
    AtLeastZero(GiftCountdownTimer, "GiftCountdownTimer");
    AtLeastZero(GiftClaimedCount, "GiftClaimedCount");
    // Initialize makes a record for every slot, so each extra one would be saved back in full.
    if (staffGroupDataList.size() > size_t(StaffGroupSlotCount)) {
        Log::Warning(
            "GameplayData: staffGroupDataList: " + std::to_string(staffGroupDataList.size()) +
            " groups for " + std::to_string(StaffGroupSlotCount) + " zones; kept the first " +
            std::to_string(StaffGroupSlotCount));
        // Only trims. A list that is too short is extended later by MigrateStaffGroups.
        staffGroupDataList.resize(StaffGroupSlotCount);
    }
    if (zoneIdleTimes) {
        for (size_t zone = 0; zone < zoneIdleTimes->size(); ++zone) {
            float& idle = (*zoneIdleTimes)[zone];
            if (!(idle < 0.0f)) continue;
            char stored[32];
            // `%g` keeps tiny values readable: -1e-09 would come out of std::to_string as
            // -0.000000.
            std::snprintf(stored, sizeof stored, "%g", double(idle));
            Log::Warning("GameplayData: zoneIdleTimes[" + std::to_string(zone) + "]: " + stored +
                         " is below 0; using 0");
            idle = 0.0f;
        }
    }
}

void GameplayData::MigrateStaffGroups() {
    // Documents from before the third zone hold two groups.
    if (staffGroupDataList.size() < size_t(StaffGroupSlotCount))
        staffGroupDataList.resize(StaffGroupSlotCount);
    const auto& byZone = gameplayConfig->Staff.UpgradeConfigsByZone;
    for (size_t slot = 0; slot < staffGroupDataList.size(); ++slot) {
        // Existing groups keep their levels; only empty slots get a new record, and the slot
        // number is the zone index.
        if (staffGroupDataList[slot]) continue;
        auto staff = std::make_shared<StaffStateData>();
        if (slot < byZone.size()) {
            staff->HandCapacityUpgradeState =
                UpgradeStateExtensions::CreateDefaultFrom(byZone[slot].HandCapacityUpgradeConfig);
            staff->MovementSpeedUpgradeState =
                UpgradeStateExtensions::CreateDefaultFrom(byZone[slot].MovementSpeedUpgradeConfig);
        } else {
            // The slot still gets a record, so a lookup of this group after Initialize does not
            // return null.
            Log::Warning("GameplayData: no staff upgrade configuration for zone " +
                         std::to_string(slot) + "; its staff start at level 0, unpriced");
        }
        staffGroupDataList[slot] = std::move(staff);
    }
}

// Rebuilds the unlock bits from the progress level: at level 5, with zones requiring 0, 4 and 9,
// zones 0 and 1 are unlocked. It only sets bits, and it sets them directly, because
// MarkZoneAsUnlocked would add these old unlocks to the tally of the current run.
void GameplayData::MigrateZoneUnlocks() {
    const auto& zones = gameplayConfig->ZoneConfigs;
    const auto& progress = gameplayConfig->ProgressUnlockConfig;
    for (size_t zone = 0; zone < zones.size(); ++zone) {
        if (UnlockProgressLevel >=
            progress.GetProgressUnlockInfo(zones[zone].ID).RequiredProgressLevel)
            zoneUnlockStateBitSet.SetBit(static_cast<int>(zone));
    }
}

void GameplayData::MigrateZoneIdleTimes() {
    const size_t zones = static_cast<size_t>(ZoneCount());
    if (!zoneIdleTimes) {
        zoneIdleTimes.emplace(zones, 0.0f);
    } else if (zoneIdleTimes->size() != zones) {
        // Times stay with their zone index: {10, 30} becomes {10, 30, 0} when a third zone is
        // configured, and a shorter configuration drops the tail.
        zoneIdleTimes->resize(zones, 0.0f);
    }
}

// Builds the purchase checks for the player's two upgrades and re-evaluates them on two triggers,
// a change of the player's record and a change of the balance. Both subscriptions go into
// `subscriptions`, so that Dispose can end them.
void GameplayData::SetupPurchaseInfo() {
    const PlayerConfig& player = gameplayConfig->Player;
    playerUpgradePurchaseInfo = std::make_unique<Purchase::PurchaseInfoGroup>(
        std::vector<std::shared_ptr<Purchase::IPurchaseInfo>>{
            std::make_shared<Purchase::UpgradeItemPurchaseInfo>(
                *this, player.HandCapacityUpgradeConfig, playerData->HandCapacityUpgradeState),
            std::make_shared<Purchase::UpgradeItemPurchaseInfo>(
                *this, player.MovementSpeedUpgradeConfig, playerData->MovementSpeedUpgradeState)});
    playerData->ObservableState()
        .Subscribe([this] { UpdatePlayerUpgradePurchasableState(); })
        .AddTo(subscriptions);
    // A stream of pickups should not re-evaluate on every bill: wait for the balance to settle.
    moneySubject.Throttle(1.0)
        .Subscribe([this] { UpdatePlayerUpgradePurchasableState(); })
        .AddTo(subscriptions);
}

void GameplayData::UpdatePlayerUpgradePurchasableState() {
    if (playerUpgradePurchaseInfo->IsObservable())
        playerUpgradePurchasableStateSubject.OnNext(playerUpgradePurchaseInfo->IsPurchasable());
    else
        playerUpgradePurchasableStateSubject.OnCompleted();
}

void GameplayData::Dispose() {
    if (disposed) return;
    // Set first, so a second call, such as the destructor's after an explicit Dispose, returns at
    // once.
    disposed = true;
    giftCountdownUpdateCancel.Dispose();
    subscriptions.Dispose();
    // Replacing a stream cuts its subscribers off silently, as disposing it would.
    moneySubject = Rx::BehaviorSubject<int>(Money);
    insufficientMoneySubject = Rx::Subject<Rx::Unit>();
    unlockProgressSubject = Rx::BehaviorSubject<int>(UnlockProgressLevel);
    giftCountdownTimerSubject = Rx::BehaviorSubject<int>(GiftCountdownTimer);
    giftAvailableSubject = Rx::BehaviorSubject<Rx::Unit>(Rx::Unit{});
    playerUpgradePurchasableStateSubject = Rx::BehaviorSubject<bool>(false);
}

}  // namespace Faunel::Data
