/*
 * Drives the hiring row of one staff room: it loads the room's config and state once, draws count,
 * price and offer progress from them, and turns clicks into hires. UpdateState sets the kind of
 * each button, and the click handlers act on that kind. A successful purchase is reported through
 * StateChanged instead of being redrawn here, so the row changes once a listener calls
 * UpdateState.
 */
#include "game/ui/StaffHireItem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/config/SiteConfigs.h"
#include "game/foundation/RunTally.h"
#include "game/persistence/GameplayData.h"
#include "game/persistence/SiteStateData.h"
#include "game/upgrades/UpgradePurchases.h"
#include "game/world/GameplayInterfaces.h"

namespace {

using ButtonType = ShopButton::ShopButtonType;

// Looked up at each use instead of being stored, so callers must handle null whenever there is no
// manager or no data.
Faunel::Data::GameplayData* CurrentData() {
    IGameplayManager* manager = IGameplayManager::Instance();
    return manager ? manager->Data() : nullptr;
}

}  // namespace

// With 2 staff the visible text is "2 => 3", each number in its own colour.
std::string StaffHireItem::NextHireText(int staffCount) {
    return "<#da8705>" + std::to_string(staffCount) + "</color> => <#09a050>" +
           std::to_string(staffCount + 1) + "</color>";
}

std::string StaffHireItem::FullText(int staffCount) {
    return "<#da8705>" + std::to_string(staffCount) + "</color> (<#d76857>MAX</color>)";
}

void StaffHireItem::Awake() {
    EnsureLoaded();
    Ref<StaffHireItem> self = this;
    if (ShopButton* buy = shopButtonBuy.Get())
        run->buyListener = buy->ButtonClicked.AddListener([self](ShopButton* button) {
            if (StaffHireItem* item = self.Get()) item->OnShopButtonBuyClicked(button);
        });
    if (ShopButton* ads = shopButtonWatchAds.Get())
        run->adsListener = ads->ButtonClicked.AddListener([self](ShopButton* button) {
            if (StaffHireItem* item = self.Get()) item->OnShopButtonWatchAdsClicked(button);
        });
}

void StaffHireItem::OnDestroy() {
    StateChanged.RemoveAllListeners();
    // Removes just the listeners this item added, by their ids, and leaves those that others put
    // on the shop buttons.
    if (ShopButton* buy = shopButtonBuy.Get()) buy->ButtonClicked.RemoveListener(run->buyListener);
    if (ShopButton* ads = shopButtonWatchAds.Get())
        ads->ButtonClicked.RemoveListener(run->adsListener);
    run->buyListener = run->adsListener = 0;
}

void StaffHireItem::EnsureLoaded() {
    if (run->loaded) return;
    // Set before the lookups, so a failed load is warned about once and not tried again. Config
    // and state then stay null, and UpdateState and the click handlers return early.
    run->loaded = true;
    Faunel::Data::GameplayData* data = CurrentData();
    const UniqueGuidRef* id = staffSiteID.Get();
    if (!data || !id) {
        Log::Warning("StaffHireItem: '" + GetGameObject()->Name() +
                     (id ? "' found no gameplay state" : "' names no staff room"));
        return;
    }
    auto [config, state] = data->LoadStaffSiteStateData(staffType, id->Key());
    run->config = config;
    run->stateData = std::move(state);
    if (Image* icon = iconImage.Get(); icon && config && !config->Icon.empty())
        icon->SetSprite(config->Icon);
}

void StaffHireItem::UpdateState() {
    EnsureLoaded();
    const StaffSiteConfig* config = run->config;
    Faunel::Data::StaffSiteStateData* room = run->stateData.get();
    Faunel::Data::GameplayData* data = CurrentData();
    if (!config || !room || !data) return;
    ShopButton* buy = shopButtonBuy.Get();
    ShopButton* ads = shopButtonWatchAds.Get();
    // Nobody is hired into a room not built yet: the money would buy nothing the player sees.
    const bool built = room->SiteUnlockState.Unlocked;
    const bool hasPlace = room->StaffCount < config->MaxStaffCount;
    // Both ways to hire vanish together, whether the room is unbuilt or full; the label then tells
    // which of the two it is.
    if (buy) buy->GetGameObject()->SetActive(built && hasPlace);
    if (ads) ads->GetGameObject()->SetActive(built && hasPlace);
    if (!built) {
        if (Text* count = staffCountLabel.Get()) count->SetText(NotBuiltText);
        return;
    }
    if (!hasPlace) {
        if (Text* count = staffCountLabel.Get()) count->SetText(FullText(room->StaffCount));
        return;
    }
    if (Text* count = staffCountLabel.Get()) count->SetText(NextHireText(room->StaffCount));
    // Costs are indexed by the staff already hired: with 2 hired, StaffHireCosts[2] is the price
    // of the third. The clamp makes a negative count use the first price instead of turning into a
    // huge index.
    const size_t hired = static_cast<size_t>(std::max(room->StaffCount, 0));
    if (buy && hired < config->StaffHireCosts.size()) {
        const int price = config->StaffHireCosts[hired];
        buy->SetPriceInMoney(price);
        buy->SetButtonType(data->Money < price ? ButtonType::InsufficientMoney
                                               : ButtonType::BuyWithMoney);
    }
    if (ads) ads->SetButtonType(ButtonType::BuyByWatchingAds);
    // Offers still to go out of those needed: with 3 needed and 1 watched it reads "2/3".
    if (Text* watched = adsWatchCountLabel.Get())
        watched->SetText(
            std::to_string(config->AdsWatchCountToHire - room->CurrentAdsWatchCountToHire) + "/" +
            std::to_string(config->AdsWatchCountToHire));
}

void StaffHireItem::OnShopButtonBuyClicked(ShopButton* button) {
    Faunel::Data::GameplayData* data = CurrentData();
    if (!button || !data || !run->config || !run->stateData) return;
    // The kind dates from the last UpdateState, so a click is answered according to what the
    // button showed.
    if (button->ButtonType() == ButtonType::InsufficientMoney) {
        data->NotifyInsufficientMoney();
        return;
    }
    if (button->ButtonType() != ButtonType::BuyWithMoney) return;
    if (!run->stateData->SiteUnlockState.Unlocked) return;
    // CurrentData returned data above, which implies a manager, so Instance() can be dereferenced
    // here.
    if (UpgradePurchases::HireStaffWithMoney(*IGameplayManager::Instance(), *run->config,
                                             *run->stateData) == PurchaseResult::Purchased) {
        RunTally::Add("panelPurchases");
        StateChanged.Invoke();
    } else {
        // Nothing was bought, so no event is raised; the row alone is redrawn from the present
        // money and count.
        UpdateState();
    }
}

void StaffHireItem::OnShopButtonWatchAdsClicked(ShopButton* button) {
    if (!run->stateData || !run->stateData->SiteUnlockState.Unlocked) return;
    if (!button || button->ButtonType() != ButtonType::BuyByWatchingAds || !run->config ||
        !run->stateData || !CurrentData())
        return;
    // Remembered to tell a completed hire from mere progress. If 3 offers are needed, the first
    // two leave StaffCount as it is and the third raises it.
    const int before = run->stateData->StaffCount;
    if (UpgradePurchases::HireStaffWithRewardOffer(*IGameplayManager::Instance(), *run->config,
                                                   *run->stateData) != PurchaseResult::Purchased)
        return;
    // Only the offer that completes a hire buys something; the others count towards it.
    if (run->stateData->StaffCount > before) RunTally::Add("panelPurchases");
    // Raised for mere progress too, because the offer count on the label has changed.
    StateChanged.Invoke();
}
