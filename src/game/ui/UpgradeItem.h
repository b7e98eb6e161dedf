#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"
#include "game/ui/ShopButton.h"

class GameObject;
class UpgradeConfig;
struct PlayerConfig;
struct StaffUpgradeConfigEntry;

namespace Faunel::Data {
class PlayerStateData;
class StaffStateData;
class StateChangePublisher;
struct UpgradeState;
}  // namespace Faunel::Data

// One upgrade track in a shop panel: its name and unit, the current value and the next one, and
// the money and reward-offer buttons for the next level, or the look that says why there is none
// (fully bought, capped until the next zone, or locked). The kinds say whose track it is.
class UpgradeItem : public Component {
public:
    // "<current> => <next>" while a level is left to buy.
    static std::string NextLevelText(const UpgradeConfig& track, int level);
    // "<current> (MAX)" at the last level.
    static std::string HighestLevelText(const UpgradeConfig& track, int level);
    // A track value as the panels print it: 1.5 as "1.5", 5 as "5".
    static std::string FormatValue(float value);

    // Raised after a level was bought here.
    UIEvent<> StateChanged;

    // Brings the look up to date with the state, the zone progress and the money.
    void UpdateState();

    const UpgradeConfig* Track() const { return run->upgradeConfig; }
    Faunel::Data::UpgradeState* State() const { return run->upgradeState; }
    ShopButton* BuyButton() const { return shopButtonBuy.Get(); }
    ShopButton* WatchAdsButton() const { return shopButtonWatchAds.Get(); }
    Text* StatsStateLabel() const { return statsStateLabel.Get(); }
    Text* StatsDescriptionLabel() const { return statsDescriptionLabel.Get(); }
    Text* StatsUnitLabel() const { return statsUnitLabel.Get(); }
    GameObject* LockedLayer() const { return lockedLayer.Get(); }
    GameObject* NormalLayer() const { return normalLayer.Get(); }
    GameObject* ShopButtonGroup() const { return shopButtonGroup.Get(); }
    GameObject* NextZonePrompt() const { return unlockNextZoneToUpgradePrompt.Get(); }

    void Awake() override;
    void OnDestroy() override;

    template <class A>
    void Describe(A& a) {
        a("lockedLayer", lockedLayer);
        a("normalLayer", normalLayer);
        a("iconImage", iconImage);
        a("statsDescriptionLabel", statsDescriptionLabel);
        a("statsUnitLabel", statsUnitLabel);
        a("statsStateLabel", statsStateLabel);
        a("shopButtonGroup", shopButtonGroup);
        a("shopButtonBuy", shopButtonBuy);
        a("shopButtonWatchAds", shopButtonWatchAds);
        a("unlockNextZoneToUpgradePrompt", unlockNextZoneToUpgradePrompt);
    }

protected:
    UpgradeItem() = default;
    UpgradeItem(const UpgradeItem&) = default;

    // Fetches the owner's record and the track; runs once, before the first look.
    virtual void Initialize() = 0;
    virtual bool IsUnlocked() const = 0;
    virtual Faunel::Data::UpgradeState* GetUpgradeState() const = 0;
    // The record told after each level, so that the new value is applied.
    virtual Faunel::Data::StateChangePublisher* UpgradeOwner() const = 0;

    void SetTrack(const UpgradeConfig* track) { run->upgradeConfig = track; }

private:
    void EnsureInitialized();
    void OnShopButtonBuyClicked(ShopButton* button);
    void OnShopButtonWatchAdsClicked(ShopButton* button);
    void OnUpgraded();

    Ref<GameObject> lockedLayer;
    Ref<GameObject> normalLayer;
    Ref<Image> iconImage;
    Ref<Text> statsDescriptionLabel;
    Ref<Text> statsUnitLabel;
    Ref<Text> statsStateLabel;
    Ref<GameObject> shopButtonGroup;
    Ref<ShopButton> shopButtonBuy;
    Ref<ShopButton> shopButtonWatchAds;
    Ref<GameObject> unlockNextZoneToUpgradePrompt;

    struct Runtime {
        const UpgradeConfig* upgradeConfig = nullptr;
        Faunel::Data::UpgradeState* upgradeState = nullptr;
        bool initialized = false;
        UIEvent<ShopButton*>::ListenerId buyListener = 0;
        UIEvent<ShopButton*>::ListenerId adsListener = 0;
    };
    PerInstance<Runtime> run;
};

// The keeper's own tracks; never locked.
class PlayerUpgradeItem : public UpgradeItem {
protected:
    PlayerUpgradeItem() = default;
    PlayerUpgradeItem(const PlayerUpgradeItem&) = default;

    void Initialize() override;
    bool IsUnlocked() const override { return true; }
    Faunel::Data::StateChangePublisher* UpgradeOwner() const override;
    virtual const UpgradeConfig* TrackOf(const PlayerConfig& config) const = 0;
    Faunel::Data::PlayerStateData* PlayerState() const { return player->stateData.get(); }

private:
    struct Loaded {
        std::shared_ptr<Faunel::Data::PlayerStateData> stateData;
    };
    PerInstance<Loaded> player;
};

class PlayerHandCapUpgradeItem final : public PlayerUpgradeItem {
public:
    PlayerHandCapUpgradeItem() = default;
    PlayerHandCapUpgradeItem(const PlayerHandCapUpgradeItem&) = default;

protected:
    Faunel::Data::UpgradeState* GetUpgradeState() const override;
    const UpgradeConfig* TrackOf(const PlayerConfig& config) const override;
};

class PlayerMoveSpeedUpgradeItem final : public PlayerUpgradeItem {
public:
    PlayerMoveSpeedUpgradeItem() = default;
    PlayerMoveSpeedUpgradeItem(const PlayerMoveSpeedUpgradeItem&) = default;

protected:
    Faunel::Data::UpgradeState* GetUpgradeState() const override;
    const UpgradeConfig* TrackOf(const PlayerConfig& config) const override;
};

// The tracks shared by the current zone's staff; locked while the zone has no staff room open.
class StaffUpgradeItem : public UpgradeItem {
protected:
    StaffUpgradeItem() = default;
    StaffUpgradeItem(const StaffUpgradeItem&) = default;

    void Initialize() override;
    bool IsUnlocked() const override;
    Faunel::Data::StateChangePublisher* UpgradeOwner() const override;
    virtual const UpgradeConfig* TrackOf(const StaffUpgradeConfigEntry& tracks) const = 0;
    Faunel::Data::StaffStateData* StaffState() const { return staff->stateData.get(); }

private:
    struct Loaded {
        std::shared_ptr<Faunel::Data::StaffStateData> stateData;
    };
    PerInstance<Loaded> staff;
};

class StaffHandCapUpgradeItem final : public StaffUpgradeItem {
public:
    StaffHandCapUpgradeItem() = default;
    StaffHandCapUpgradeItem(const StaffHandCapUpgradeItem&) = default;

protected:
    Faunel::Data::UpgradeState* GetUpgradeState() const override;
    const UpgradeConfig* TrackOf(const StaffUpgradeConfigEntry& tracks) const override;
};

class StaffMoveSpeedUpgradeItem final : public StaffUpgradeItem {
public:
    StaffMoveSpeedUpgradeItem() = default;
    StaffMoveSpeedUpgradeItem(const StaffMoveSpeedUpgradeItem&) = default;

protected:
    Faunel::Data::UpgradeState* GetUpgradeState() const override;
    const UpgradeConfig* TrackOf(const StaffUpgradeConfigEntry& tracks) const override;
};
