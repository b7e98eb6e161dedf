/*
 * Loads an upgrade track and the state behind it, shows what can be bought next and hands button
 * clicks to UpgradePurchases. The base class does the showing and buying, and the derived kinds
 * supply the record, the track, the lock and the publisher. Initialization runs once, from Awake
 * or the first UpdateState, whichever comes first, while the level state is fetched anew for each
 * unlocked update and each purchase. A purchase raises StateChanged without redrawing the item, so
 * the new level shows at the next UpdateState.
 */
#include "game/ui/UpgradeItem.h"

#include <cctype>
#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/GameplayConfig.h"
#include "game/config/StaffConfigs.h"
#include "game/config/UpgradeConfig.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/AgentStateData.h"
#include "game/persistence/GameplayData.h"
#include "game/upgrades/UpgradePurchases.h"
#include "game/world/GameplayInterfaces.h"

namespace {

using ButtonType = ShopButton::ShopButtonType;

std::string UpperCase(std::string text) {
    // The inner cast keeps the argument in toupper's range: where char is signed, a byte above 127
    // would be negative, which toupper doesn't allow.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

void SetActive(GameObject* object, bool active) {
    if (object) object->SetActive(active);
}

void SetText(Text* label, std::string_view text) {
    if (label) label->SetText(text);
}

// There may be no manager yet or no data, so callers have to test the result for null.
Faunel::Data::GameplayData* CurrentData() {
    IGameplayManager* manager = IGameplayManager::Instance();
    return manager ? manager->Data() : nullptr;
}

}  // namespace

std::string UpgradeItem::FormatValue(float value) {
    // Six significant digits, trailing zeros dropped, as the designers' general format prints.
    char text[32];
    // The longest float in this format, such as "-1.23457e+38", fits the buffer easily. Rounding
    // to six digits also hides float error, so 0.1f prints as "0.1", but 1234567 prints as
    // "1.23457e+06".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

std::string UpgradeItem::NextLevelText(const UpgradeConfig& track, int level) {
    // Reads the value at level + 1, so it is meant for a track with a level left. Values of 1.5
    // and 2 show as "1.5 => 2", each in its own colour.
    return "<#cc8528>" + FormatValue(track.FloatValueAtLevel(level)) + "</color> => <#09a050>" +
           FormatValue(track.FloatValueAtLevel(level + 1)) + "</color>";
}

std::string UpgradeItem::HighestLevelText(const UpgradeConfig& track, int level) {
    return "<#da8705>" + FormatValue(track.FloatValueAtLevel(level)) +
           "</color> (<#d76857>MAX</color>)";
}

void UpgradeItem::Awake() {
    EnsureInitialized();
    // The buttons are objects of their own, so their listeners hold a Ref and look the item up at
    // each click instead of keeping a bare pointer.
    Ref<UpgradeItem> self = this;
    if (ShopButton* buy = shopButtonBuy.Get())
        run->buyListener = buy->ButtonClicked.AddListener([self](ShopButton* button) {
            if (UpgradeItem* item = self.Get()) item->OnShopButtonBuyClicked(button);
        });
    if (ShopButton* ads = shopButtonWatchAds.Get())
        run->adsListener = ads->ButtonClicked.AddListener([self](ShopButton* button) {
            if (UpgradeItem* item = self.Get()) item->OnShopButtonWatchAdsClicked(button);
        });
}

void UpgradeItem::OnDestroy() {
    StateChanged.RemoveAllListeners();
    // Removal goes by the id that Awake stored, which leaves the button's other listeners in
    // place.
    if (ShopButton* buy = shopButtonBuy.Get()) buy->ButtonClicked.RemoveListener(run->buyListener);
    if (ShopButton* ads = shopButtonWatchAds.Get())
        ads->ButtonClicked.RemoveListener(run->adsListener);
    run->buyListener = run->adsListener = 0;
}

// A panel may refresh an item on a page that was never switched on, before its creation call.
void UpgradeItem::EnsureInitialized() {
    if (run->initialized) return;
    // Set before the work is done, so the track is looked for once only: if Initialize finds none,
    // later calls don't try again.
    run->initialized = true;
    Initialize();
    const UpgradeConfig* track = Track();
    if (!track) {
        Log::Warning("UpgradeItem: '" + GetGameObject()->Name() + "' found no upgrade track");
        return;
    }
    if (Image* icon = iconImage.Get(); icon && !track->Icon().empty())
        icon->SetSprite(track->Icon());
    SetText(statsDescriptionLabel.Get(), UpperCase(track->StatsName()));
    SetText(statsUnitLabel.Get(), UpperCase(track->StatsUnit()) + ":");
}

void UpgradeItem::UpdateState() {
    EnsureInitialized();
    // A locked item returns before the state is fetched, so State() keeps whatever it held before.
    if (!IsUnlocked()) {
        SetActive(lockedLayer.Get(), true);
        SetActive(normalLayer.Get(), false);
        return;
    }
    SetActive(normalLayer.Get(), true);
    SetActive(lockedLayer.Get(), false);
    // Both are switched off first, so each case below only switches on what it needs; at the
    // highest level both stay off.
    SetActive(shopButtonGroup.Get(), false);
    SetActive(unlockNextZoneToUpgradePrompt.Get(), false);
    run->upgradeState = GetUpgradeState();
    const UpgradeConfig* track = Track();
    Faunel::Data::UpgradeState* state = run->upgradeState;
    Faunel::Data::GameplayData* data = CurrentData();
    // When something is missing, the normal layer stays up without buttons or prompt, and the
    // state label keeps its old text.
    if (!track || !state || !data) return;
    SetText(statsDescriptionLabel.Get(), track->StatsName());

    const int level = state->CurrentUpgradeLevel;
    switch (
        UpgradePurchases::GetUpgradeOffer(*track, *state, data->GetHighestUnlockedZoneIndex())) {
        case UpgradeOffer::AtHighestLevel:
            SetText(statsStateLabel.Get(), HighestLevelText(*track, level));
            return;
        case UpgradeOffer::NeedsNextZone:
            SetText(statsStateLabel.Get(), NextLevelText(*track, level));
            SetActive(unlockNextZoneToUpgradePrompt.Get(), true);
            return;
        case UpgradeOffer::OnSale:
            SetText(statsStateLabel.Get(), NextLevelText(*track, level));
            SetActive(shopButtonGroup.Get(), true);
            if (ShopButton* buy = shopButtonBuy.Get()) {
                buy->SetPriceInMoney(state->NextUpgradePrice);
                // With a price of 100, money of 100 gives BuyWithMoney and 99 gives
                // InsufficientMoney. The click handler acts on the type set here.
                buy->SetButtonType(data->Money < state->NextUpgradePrice
                                       ? ButtonType::InsufficientMoney
                                       : ButtonType::BuyWithMoney);
            }
            if (ShopButton* ads = shopButtonWatchAds.Get())
                ads->SetButtonType(ButtonType::BuyByWatchingAds);
            return;
    }
}

void UpgradeItem::OnShopButtonBuyClicked(ShopButton* button) {
    Faunel::Data::GameplayData* data = CurrentData();
    if (!button || !data) return;
    // Goes by the type the last UpdateState gave the button, not by a fresh comparison of money
    // and price.
    if (button->ButtonType() == ButtonType::InsufficientMoney) {
        data->NotifyInsufficientMoney();
        return;
    }
    const UpgradeConfig* track = Track();
    Faunel::Data::UpgradeState* state = GetUpgradeState();
    Faunel::Data::StateChangePublisher* owner = UpgradeOwner();
    if (button->ButtonType() != ButtonType::BuyWithMoney || !track || !state || !owner) return;
    // The manager can be dereferenced without a test, since CurrentData returns data only when
    // there is one.
    const PurchaseResult result = UpgradePurchases::BuyUpgradeWithMoney(
        *IGameplayManager::Instance(), *track, *state, *owner);
    if (result == PurchaseResult::Purchased)
        OnUpgraded();
    else
        UpdateState();  // the money fell short since the last look
}

void UpgradeItem::OnShopButtonWatchAdsClicked(ShopButton* button) {
    const UpgradeConfig* track = Track();
    Faunel::Data::UpgradeState* state = GetUpgradeState();
    Faunel::Data::StateChangePublisher* owner = UpgradeOwner();
    // CurrentData is called only for its null test, which proves that a manager exists before the
    // dereference below.
    if (!button || button->ButtonType() != ButtonType::BuyByWatchingAds || !track || !state ||
        !owner || !CurrentData())
        return;
    if (UpgradePurchases::BuyUpgradeWithRewardOffer(*IGameplayManager::Instance(), *track, *state,
                                                    *owner) == PurchaseResult::Purchased)
        OnUpgraded();
}

// Both ways of buying end here, and only after a result of Purchased.
void UpgradeItem::OnUpgraded() {
    RunTally::Add("panelPurchases");
    StateChanged.Invoke();
}

void PlayerUpgradeItem::Initialize() {
    Faunel::Data::GameplayData* data = CurrentData();
    if (!data) return;
    auto [config, state] = data->LoadPlayerStateData();
    // The item shares ownership of the record because GetUpgradeState hands out pointers into it.
    player->stateData = std::move(state);
    // Only a bare pointer into the config is kept, so the config must outlive the item's use of
    // the track.
    if (config) SetTrack(TrackOf(*config));
}

Faunel::Data::StateChangePublisher* PlayerUpgradeItem::UpgradeOwner() const {
    // Null until Initialize has loaded a record; the click handlers then buy nothing.
    return player->stateData.get();
}

Faunel::Data::UpgradeState* PlayerHandCapUpgradeItem::GetUpgradeState() const {
    // Points at a member of the record itself, so a change made through it changes the record, and
    // the pointer lives no longer than the record does.
    return PlayerState() ? &PlayerState()->HandCapacityUpgradeState : nullptr;
}

const UpgradeConfig* PlayerHandCapUpgradeItem::TrackOf(const PlayerConfig& config) const {
    return &config.HandCapacityUpgradeConfig;
}

Faunel::Data::UpgradeState* PlayerMoveSpeedUpgradeItem::GetUpgradeState() const {
    return PlayerState() ? &PlayerState()->MovementSpeedUpgradeState : nullptr;
}

const UpgradeConfig* PlayerMoveSpeedUpgradeItem::TrackOf(const PlayerConfig& config) const {
    return &config.MovementSpeedUpgradeConfig;
}

void StaffUpgradeItem::Initialize() {
    IGameplayManager* manager = IGameplayManager::Instance();
    if (!manager || !manager->Data() || !manager->Config()) return;
    const int zone = static_cast<int>(manager->ZoneID());
    const auto& byZone = manager->Config()->Staff.UpgradeConfigsByZone;
    // With three zones, 0 to 2 pass, while -1 and 3 leave both the record and the track unset.
    if (zone < 0 || zone >= static_cast<int>(byZone.size())) {
        Log::Warning("StaffUpgradeItem: zone " + std::to_string(zone) + " has no staff upgrades");
        return;
    }
    // Record and track are picked by the same zone index so that they match. This runs once, so
    // the item stays with the zone it was initialized in.
    staff->stateData = manager->Data()->GetStaffStateForZone(zone);
    SetTrack(TrackOf(byZone[static_cast<size_t>(zone)]));
}

bool StaffUpgradeItem::IsUnlocked() const {
    IGameplayManager* manager = IGameplayManager::Instance();
    // Asked again at each UpdateState, so an item can unlock later without being initialized anew;
    // no manager counts as locked.
    return manager && manager->HasStaff();
}

Faunel::Data::StateChangePublisher* StaffUpgradeItem::UpgradeOwner() const {
    return staff->stateData.get();
}

Faunel::Data::UpgradeState* StaffHandCapUpgradeItem::GetUpgradeState() const {
    // Null while no record is loaded, which UpdateState and the click handlers take as nothing to
    // sell.
    return StaffState() ? &StaffState()->HandCapacityUpgradeState : nullptr;
}

const UpgradeConfig* StaffHandCapUpgradeItem::TrackOf(const StaffUpgradeConfigEntry& tracks) const {
    return &tracks.HandCapacityUpgradeConfig;
}

Faunel::Data::UpgradeState* StaffMoveSpeedUpgradeItem::GetUpgradeState() const {
    // Differs from the hand capacity kind only in the member it picks; TrackOf must pick the
    // matching track, or the level would be read against the wrong values.
    return StaffState() ? &StaffState()->MovementSpeedUpgradeState : nullptr;
}

const UpgradeConfig* StaffMoveSpeedUpgradeItem::TrackOf(
    const StaffUpgradeConfigEntry& tracks) const {
    // Points into the zone's entry in the manager's config, so that entry has to stay in place
    // while the track is in use.
    return &tracks.MovementSpeedUpgradeConfig;
}
