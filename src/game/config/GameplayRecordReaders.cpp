#include "game/config/GameplayRecordReaders.h"

#include <algorithm>
#include <memory>
#include <string>

using nlohmann::json;

void ReadSiteBase(RecordReader& rec, SiteConfig& out) {
    rec.OptionalIcon("Icon", out.Icon);
    rec.OptionalTemplate("ObjectPrefab", out.ObjectPrefab);
    rec.Optional("UnlockCost", out.UnlockCost);
    CheckAtLeast(rec, "UnlockCost", out.UnlockCost, 0);
}

bool HasItem(const ItemConfigGroup& items, ItemType type) {
    return std::any_of(items.itemConfigs.begin(), items.itemConfigs.end(),
                       [type](const ItemConfig& c) { return c.Type == type; });
}

bool RequireItem(ConfigReader& reader, const std::string& path, const ItemConfigGroup& items,
                 ItemType type) {
    if (!reader.Ok() || HasItem(items, type)) return reader.Ok();
    return reader.Fail(path, "no item record of type " + std::string(EnumToString(type)) +
                                 " in gameplay.json Item.itemConfigs");
}

void ReadRecord(RecordReader& rec, ItemConfig& out) {
    rec.Required("Type", out.Type);
    rec.OptionalIcon("Icon", out.Icon);
    rec.OptionalTemplate("ObjectPrefab", out.ObjectPrefab);
}

void ReadRecord(RecordReader& rec, AnimalConfig& out) {
    rec.Required("Type", out.Type);
    rec.Required("FoodType", out.FoodType);
    rec.OptionalIcon("Icon", out.Icon);
    rec.OptionalTemplate("ObjectPrefab", out.ObjectPrefab);
    rec.OptionalTemplate("AnimalAsItemPrefab", out.AnimalAsItemPrefab);
    rec.Optional("WanderIdleDurationMinMax", out.WanderIdleDurationMinMax);
    rec.Optional("IdleVariantDurationMinMax", out.IdleVariantDurationMinMax);
    rec.Optional("StaminaDuration", out.StaminaDuration);
    rec.Optional("PooReleaseDurationMinMax", out.PooReleaseDurationMinMax);
    rec.Optional("EatDuration", out.EatDuration);
    CheckNotNegative(rec, "StaminaDuration", out.StaminaDuration);
    CheckNotNegative(rec, "EatDuration", out.EatDuration);
    CheckPairNotNegative(rec, "WanderIdleDurationMinMax", out.WanderIdleDurationMinMax);
    CheckPairNotNegative(rec, "IdleVariantDurationMinMax", out.IdleVariantDurationMinMax);
    CheckPairNotNegative(rec, "PooReleaseDurationMinMax", out.PooReleaseDurationMinMax);
}

void ReadRecord(RecordReader& rec, VisitorConfig& out) {
    rec.Required("Type", out.Type);
    rec.OptionalIcon("Icon", out.Icon);
    rec.OptionalTemplate("ObjectPrefab", out.ObjectPrefab);
    rec.Optional("SpawnProbability", out.SpawnProbability);
    rec.Optional("ProfitMultiplier", out.ProfitMultiplier);
    rec.Optional("ZooSiteVisitCountMinMax", out.ZooSiteVisitCountMinMax);
    CheckNotNegative(rec, "SpawnProbability", out.SpawnProbability);
    CheckPairNotNegative(rec, "ZooSiteVisitCountMinMax", out.ZooSiteVisitCountMinMax);
}

void ReadRecord(RecordReader& rec, PlayerConfig& out) {
    rec.Optional("MovementSpeed", out.MovementSpeed);
    rec.Required("HandCapacityUpgradeConfig", out.HandCapacityUpgradeConfig);
    rec.Required("MovementSpeedUpgradeConfig", out.MovementSpeedUpgradeConfig);
}

void ReadRecord(RecordReader& rec, ThiefConfig& out) {
    rec.Optional("MovementSpeed", out.MovementSpeed);
}

void ReadRecord(RecordReader& rec, OfflineIncomeConfig& out) {
    rec.Optional("OfflineTimeMinMax", out.OfflineTimeMinMax);
    rec.Optional("IncomePercentMinMax", out.IncomePercentMinMax);
    CheckPairNotNegative(rec, "OfflineTimeMinMax", out.OfflineTimeMinMax);
    CheckPairNotNegative(rec, "IncomePercentMinMax", out.IncomePercentMinMax);
}

void ReadRecord(RecordReader& rec, IdleIncomeConfig& out) {
    rec.Optional("IdleTimeMinMax", out.IdleTimeMinMax);
    rec.Optional("IdleIncomeMinMax", out.IdleIncomeMinMax);
    CheckPairNotNegative(rec, "IdleTimeMinMax", out.IdleTimeMinMax);
    CheckPairNotNegative(rec, "IdleIncomeMinMax", out.IdleIncomeMinMax);
    rec.Optional("BaseRewardAmount", out.BaseRewardAmount);
    rec.Optional("staffCountPercentIncrease", out.staffCountPercentIncrease);
    rec.Optional("zooSiteCountPercentIncrease", out.zooSiteCountPercentIncrease);
    rec.Optional("AdjustCoefficient", out.AdjustCoefficient);
}

void ReadRecord(RecordReader& rec, CharacterAccessoriesConfig& out) {
    rec.Required("Type", out.Type);
    rec.OptionalIcon("Icon", out.Icon);
    rec.OptionalTemplate("ObjectPrefab", out.ObjectPrefab);
    rec.OptionalTemplate("ObjectPrefabExtra", out.ObjectPrefabExtra);
}

void ReadRecord(RecordReader& rec, CharacterAccessoriesConfigGroup& out) {
    auto readCategory = [&](std::string_view key, std::vector<CharacterAccessoriesConfig>& list,
                            AccessoriesType type) {
        if (!rec.Optional(key, list)) return;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].Type != type) {
                rec.Reader().Fail(FieldPath(IndexPath(rec.PathOf(key), i), "Type"),
                                  "a " + std::string(EnumToString(list[i].Type)) +
                                      " record in the " + std::string(EnumToString(type)) +
                                      " list");
                return;
            }
    };
    readCategory("bagItemConfigs", out.bagItemConfigs, AccessoriesType::Bag);
    readCategory("glassesItemConfigs", out.glassesItemConfigs, AccessoriesType::Glasses);
    readCategory("hatItemConfigs", out.hatItemConfigs, AccessoriesType::Hat);
    rec.Optional("glovesMaterials", out.glovesMaterials);
    rec.Optional("bootsMaterials", out.bootsMaterials);
}

void ReadRecord(RecordReader& rec, CheckoutSiteConfig& out) { ReadSiteBase(rec, out); }

void ReadRecord(RecordReader& rec, UnlockableWrapperSiteConfig& out) { ReadSiteBase(rec, out); }

void ReadRecord(RecordReader& rec, AnimalUnlockInfoEntry& out) {
    rec.Optional("Price", out.Price);
    rec.Optional("UseAds", out.UseAds);
    CheckAtLeast(rec, "Price", out.Price, 0);
}

void ReadRecord(RecordReader& rec, ZoneConfig& out) {
    rec.Required("ID", out.ID);
    rec.Optional("PurchasePrice", out.PurchasePrice);
    rec.Optional("ATMFirstTimeTravelFreeOfferAmount", out.ATMFirstTimeTravelFreeOfferAmount);
    rec.Optional("IncomeMultipler", out.IncomeMultipler);
    rec.Optional("MoneyAmountPerUnitItem", out.MoneyAmountPerUnitItem);
    rec.Optional("BaselinePrice", out.BaselinePrice);
    CheckAtLeast(rec, "IncomeMultipler", out.IncomeMultipler, 1);
    CheckAtLeast(rec, "MoneyAmountPerUnitItem", out.MoneyAmountPerUnitItem, 1);
    // Unlock regions divide by it.
    CheckAtLeast(rec, "BaselinePrice", out.BaselinePrice, 1);
}

void ReadRecord(RecordReader& rec, StaffUpgradeConfigEntry& out) {
    rec.Required("HandCapacityUpgradeConfig", out.HandCapacityUpgradeConfig);
    rec.Required("MovementSpeedUpgradeConfig", out.MovementSpeedUpgradeConfig);
    rec.Required("BuffedMovementSpeedUpgradeConfig", out.BuffedMovementSpeedUpgradeConfig);
    if (rec.Ok() && out.BuffedMovementSpeedUpgradeConfig.EntryCount() !=
                        out.MovementSpeedUpgradeConfig.EntryCount())
        rec.Fail("BuffedMovementSpeedUpgradeConfig",
                 "needs the same number of levels as MovementSpeedUpgradeConfig (" +
                     std::to_string(out.MovementSpeedUpgradeConfig.EntryCount()) + "), has " +
                     std::to_string(out.BuffedMovementSpeedUpgradeConfig.EntryCount()));
}

namespace {

std::shared_ptr<const StaffConfig> ReadStaffKind(RecordReader& rec) {
    std::string kind;
    if (!rec.Required("kind", kind)) return nullptr;
    auto common = [&](StaffConfig& c) {
        rec.OptionalIcon("Icon", c.Icon);
        rec.OptionalTemplate("ObjectPrefab", c.ObjectPrefab);
        rec.Optional("IdlePointStayDuration", c.IdlePointStayDuration);
        CheckNotNegative(rec, "IdlePointStayDuration", c.IdlePointStayDuration);
    };
    if (kind == "FeedStaff") {
        auto c = std::make_shared<FeedStaffConfig>();
        common(*c);
        rec.Optional("FoodFetchTimeoutDuration", c->FoodFetchTimeoutDuration);
        rec.Optional("FoodLoadTimeoutDuration", c->FoodLoadTimeoutDuration);
        return c;
    }
    if (kind == "CleanPooStaff") {
        auto c = std::make_shared<CleanPooStaffConfig>();
        common(*c);
        return c;
    }
    if (kind == "SecurityStaff") {
        auto c = std::make_shared<SecurityStaffConfig>();
        common(*c);
        rec.Optional("MovementSpeed", c->MovementSpeed);
        return c;
    }
    if (kind == "CashierStaff") {
        auto c = std::make_shared<CashierStaffConfig>();
        common(*c);
        rec.Optional("CollectionMoneyInterval", c->CollectionMoneyInterval);
        return c;
    }
    if (kind == "FisherStaff") {
        auto c = std::make_shared<FisherStaffConfig>();
        common(*c);
        return c;
    }
    rec.Fail("kind", "unknown record kind '" + kind +
                         "' (one of FeedStaff, CleanPooStaff, SecurityStaff, CashierStaff, "
                         "FisherStaff)");
    return nullptr;
}

bool ReadStaffGroup(ConfigReader& reader, const json& value, const std::string& path,
                    StaffConfigGroup& out) {
    RecordReader group(reader, value, path);
    const json* list = group.Get("staffConfigs");
    if (!group.Ok()) return false;
    if (!list) return group.Fail("staffConfigs", "required field is missing");
    const std::string listPath = group.PathOf("staffConfigs");
    if (!list->is_array())
        return reader.Fail(listPath, "expected an array, got " + DescribeJsonType(*list));
    for (size_t i = 0; i < list->size(); ++i) {
        RecordReader rec(reader, (*list)[i], IndexPath(listPath, i));
        auto config = rec.Ok() ? ReadStaffKind(rec) : nullptr;
        if (!config || !rec.Ok()) return false;
        for (size_t j = 0; j < out.staffConfigs.size(); ++j)
            if (out.staffConfigs[j]->Type() == config->Type())
                return rec.Fail("kind", "a second record of staff type " +
                                            std::string(EnumToString(config->Type())) +
                                            " (the first is " + IndexPath(listPath, j) + ")");
        rec.Finish();
        out.staffConfigs.push_back(std::move(config));
    }
    group.Finish();
    return true;
}

bool ReadItemGroup(RecordReader& root, ItemConfigGroup& out) {
    const json* value = root.Get("Item");
    if (!value) return root.Fail("Item", "required field is missing");
    if (!ReadValue(root.Reader(), *value, root.PathOf("Item"), out)) return false;
    const std::string listPath = FieldPath(root.PathOf("Item"), "itemConfigs");
    for (size_t i = 0; i < out.itemConfigs.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (out.itemConfigs[j].Type == out.itemConfigs[i].Type)
                return root.Reader().Fail(FieldPath(IndexPath(listPath, i), "Type"),
                                          "a second record of item type " +
                                              std::string(EnumToString(out.itemConfigs[i].Type)) +
                                              " (the first is " + IndexPath(listPath, j) + ")");
    for (ItemType needed : {ItemType::Money, ItemType::Poo})
        if (!HasItem(out, needed))
            return root.Reader().Fail(listPath, "no record of item type " +
                                                    std::string(EnumToString(needed)) +
                                                    ", which every zone spawns");
    return true;
}

}  // namespace

void ReadRecord(RecordReader& rec, ItemConfigGroup& out) {
    rec.Required("itemConfigs", out.itemConfigs);
}

void ReadRecord(RecordReader& rec, AnimalConfigGroup& out) {
    rec.Required("animalConfigs", out.animalConfigs);
}

void ReadRecord(RecordReader& rec, VisitorConfigGroup& out) {
    rec.Required("visitorConfigs", out.visitorConfigs);
    rec.Optional("BaseTicketPrice", out.BaseTicketPrice);
    rec.Optional("MovementSpeed", out.MovementSpeed);
    rec.Optional("PeakHourMovementSpeed", out.PeakHourMovementSpeed);
    rec.Optional("ZooSiteVisitDuration", out.ZooSiteVisitDuration);
    rec.Optional("PeakHourZooSiteVisitDuration", out.PeakHourZooSiteVisitDuration);
    if (!rec.Ok()) return;
    float sum = 0.0f;
    for (const auto& config : out.visitorConfigs) sum += config.SpawnProbability;
    if (sum <= 0.0f)
        rec.Fail("visitorConfigs",
                 "the SpawnProbability weights add up to 0: no visitor would "
                 "ever come");
}

void ReadRecord(RecordReader& rec, SiteConfigGroup& out) {
    rec.Optional("unlockableWrapperSiteConfig", out.unlockableWrapperSiteConfig);
    rec.Optional("checkoutSiteConfig", out.checkoutSiteConfig);
}

bool ReadGameplayFile(ConfigReader& reader, const json& root, GameplayConfig& out) {
    RecordReader rec(reader, root, "");
    if (!rec.Ok()) return false;
    if (!ReadItemGroup(rec, out.Item)) return false;
    rec.Required("Animal", out.Animal);
    rec.Required("Visitor", out.Visitor);
    if (const json* staff = rec.Get("Staff"); rec.Ok()) {
        if (!staff) return rec.Fail("Staff", "required field is missing");
        if (!ReadStaffGroup(reader, *staff, "Staff", out.Staff)) return false;
    }
    rec.Optional("Site", out.Site);
    rec.Required("Player", out.Player);
    rec.Optional("Thief", out.Thief);
    rec.Optional("OfflineIncome", out.OfflineIncome);
    rec.Optional("IdleIncome", out.IdleIncome);
    rec.Optional("GiftWaitTime", out.GiftWaitTime);
    rec.Optional("GiftBaseRewardAmount", out.GiftBaseRewardAmount);
    rec.Optional("GiftExtraRewardAmount", out.GiftExtraRewardAmount);
    rec.Optional("MaxGiftRewardAmount", out.MaxGiftRewardAmount);
    rec.Optional("ATMBaseRewardAmount", out.ATMBaseRewardAmount);
    rec.Optional("ATMZooCountExtraRewardAmount", out.ATMZooCountExtraRewardAmount);
    rec.Optional("CharacterAccessories", out.CharacterAccessories);
    rec.Optional("FoodDeliveryInterval", out.FoodDeliveryInterval);
    rec.Optional("VisitorSpawnDurationMinMax", out.VisitorSpawnDurationMinMax);
    rec.Optional("ThiefSpawnDurationMinMax", out.ThiefSpawnDurationMinMax);
    rec.Optional("TutorialInitialMoney", out.TutorialInitialMoney);
    rec.Optional("ThiefSpawnRequiredProgressLevel", out.ThiefSpawnRequiredProgressLevel);
    rec.Optional("VisitorSpawnRequiredProgressLevel", out.VisitorSpawnRequiredProgressLevel);
    rec.Optional("PopupRatingFirstTimeShowRequiredProgressLevel",
                 out.PopupRatingFirstTimeShowRequiredProgressLevel);
    rec.Optional("DeliveryTruckSpawnRequiredProgressLevel",
                 out.DeliveryTruckSpawnRequiredProgressLevel);
    CheckAtLeast(rec, "GiftWaitTime", out.GiftWaitTime, 1);
    CheckPositive(rec, "FoodDeliveryInterval", out.FoodDeliveryInterval);
    CheckPairPositive(rec, "VisitorSpawnDurationMinMax", out.VisitorSpawnDurationMinMax);
    CheckPairPositive(rec, "ThiefSpawnDurationMinMax", out.ThiefSpawnDurationMinMax);
    if (!rec.Ok()) return false;
    // An animal is fed its food, which must exist as an item.
    for (size_t i = 0; i < out.Animal.animalConfigs.size(); ++i)
        if (!RequireItem(reader, FieldPath(IndexPath("Animal.animalConfigs", i), "FoodType"),
                         out.Item, out.Animal.animalConfigs[i].FoodType))
            return false;
    rec.Finish();
    return true;
}
