#pragma once

#include <memory>
#include <vector>

class UpgradeConfig;
struct StaffSiteConfig;

namespace Faunel::Data {
class GameplayData;
class StaffSiteStateData;
struct UpgradeState;
}  // namespace Faunel::Data

// Whether something can still be bought, and whether the player can afford it now: the questions
// behind the attention markers on upgrade and hiring buttons.
namespace Faunel::Data::Purchase {

class IPurchaseInfo {
public:
    virtual ~IPurchaseInfo() = default;
    // Buying is still possible at all.
    virtual bool IsObservable() = 0;
    // It is affordable now.
    virtual bool IsPurchasable() = 0;
};

// The next level of an upgrade track. Holds references: the gameplay data, the track and the
// state must outlive it.
class UpgradeItemPurchaseInfo final : public IPurchaseInfo {
public:
    UpgradeItemPurchaseInfo(const GameplayData& gameplayData, const UpgradeConfig& upgradeConfig,
                            const UpgradeState& upgradeState);
    bool IsObservable() override;
    bool IsPurchasable() override;

private:
    const GameplayData& gameplayData;
    const UpgradeConfig& upgradeConfig;
    const UpgradeState& upgradeState;
};

// The next hire of a staff room.
class StaffHireItemPurchaseInfo final : public IPurchaseInfo {
public:
    StaffHireItemPurchaseInfo(const GameplayData& gameplayData, const StaffSiteConfig& config,
                              const StaffSiteStateData& stateData);
    bool IsObservable() override;
    bool IsPurchasable() override;

private:
    const GameplayData& gameplayData;
    const StaffSiteConfig& config;
    const StaffSiteStateData& stateData;
};

// Several infos answered as one: purchasable when any of them is. Infos that can no longer be
// bought are dropped for good the next time purchasability is asked.
class PurchaseInfoGroup final : public IPurchaseInfo {
public:
    explicit PurchaseInfoGroup(std::vector<std::shared_ptr<IPurchaseInfo>> purchaseInfos);
    bool IsObservable() override { return !purchaseInfos.empty(); }
    bool IsPurchasable() override;
    size_t Count() const { return purchaseInfos.size(); }

private:
    std::vector<std::shared_ptr<IPurchaseInfo>> purchaseInfos;
};

}  // namespace Faunel::Data::Purchase
