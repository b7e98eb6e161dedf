#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetRefs.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/config/ConfigEnums.h"
#include "game/foundation/UniqueGuidRef.h"
#include "game/ui/ShopButton.h"

struct StaffSiteConfig;

namespace Faunel::Data {
class StaffSiteStateData;
}

// One staff room's hiring in a staff panel: how many work there and how many may, the money
// price of the next hire and how many reward offers are still to go before one hires for free.
class StaffHireItem final : public Component {
public:
    // What the count says while the item's staff room is not built.
    static constexpr const char* NotBuiltText = "<#d76857>Not built</color>";
    StaffHireItem() = default;
    StaffHireItem(const StaffHireItem&) = default;

    // "<count> => <count + 1>" while the room has place.
    static std::string NextHireText(int staffCount);
    // "<count> (MAX)" once it is full.
    static std::string FullText(int staffCount);

    // Raised after a hire or a reward offer counted towards one.
    UIEvent<> StateChanged;

    void UpdateState();

    ::StaffType StaffType() const { return staffType; }
    const StaffSiteConfig* Config() const { return run->config; }
    Faunel::Data::StaffSiteStateData* StateData() const { return run->stateData.get(); }
    ShopButton* BuyButton() const { return shopButtonBuy.Get(); }
    ShopButton* WatchAdsButton() const { return shopButtonWatchAds.Get(); }
    Text* StaffCountLabel() const { return staffCountLabel.Get(); }
    Text* AdsWatchCountLabel() const { return adsWatchCountLabel.Get(); }

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("iconImage", iconImage);
        a("staffCountLabel", staffCountLabel);
        a("shopButtonBuy", shopButtonBuy);
        a("shopButtonWatchAds", shopButtonWatchAds);
        a("adsWatchCountLabel", adsWatchCountLabel);
        a("staffType", staffType);
        a("staffSiteID", staffSiteID);
    }

private:
    void EnsureLoaded();
    void OnShopButtonBuyClicked(ShopButton* button);
    void OnShopButtonWatchAdsClicked(ShopButton* button);

    Ref<Image> iconImage;
    Ref<Text> staffCountLabel;
    Ref<ShopButton> shopButtonBuy;
    Ref<ShopButton> shopButtonWatchAds;
    Ref<Text> adsWatchCountLabel;
    ::StaffType staffType = ::StaffType::Feed;
    RecordRef<UniqueGuidRef> staffSiteID;

    struct Runtime {
        bool loaded = false;
        const StaffSiteConfig* config = nullptr;
        std::shared_ptr<Faunel::Data::StaffSiteStateData> stateData;
        UIEvent<ShopButton*>::ListenerId buyListener = 0;
        UIEvent<ShopButton*>::ListenerId adsListener = 0;
    };
    PerInstance<Runtime> run;
};
