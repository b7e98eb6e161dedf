/*
 * Defines the numbered enumerations and, for each, one table of value and name pairs that
 * EnumToString and ParseEnum search in opposite directions. A macro writes each table and lets the
 * JSON traits refer to the same entries, then is undefined so that it does not leak into including
 * files. A new enumerator needs two edits, one in the enumeration and one in its table, and the
 * compiler does not compare the two: a value without a row has no name and cannot be parsed.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/json/JsonTraits.h"

// The kinds that configuration records are keyed by. They live here because the records are the
// first code to need them; the items, sites, staff, zoo, progression and services code names the
// same enumerations from this header. Values are fixed: saves store them as numbers.

enum class ItemType : int32_t {
    // Zero is also what a value-initialised ItemType holds, so a kind that was never set reads as
    // Any.
    Any = 0,
    Money = 1,
    Poo = 2,
    Grass = 3,
    GrassTuft = 4,
    RedMeat = 5,
    ChickenMeat = 6,
    AnimalAsItem = 7,
    CookedMeat = 8,
    CookedChicken = 9,
    SeaWeed = 10,
    Fish = 11,
    Sushi = 12,
};

// A new kind takes the next free number at the end. If one were inserted before Zoo and the rest
// moved up, a stored 3 would load as a different site. There is no value for "no site", since 0 is
// already FoodProduction.
enum class SiteType : int32_t {
    FoodProduction = 0,
    FoodStorage = 1,
    FoodTransform = 2,
    Zoo = 3,
    TrashBin = 4,
    Checkout = 5,
    Staff = 6,
    UnlockableWrapper = 7,
    Fishing = 8,
};

// Number and name serve different readers: a save holds 2 where an event reports "Security".
// Renaming a row therefore leaves saves intact but changes what is reported.
enum class StaffType : int32_t { Feed = 0, CleanPoo = 1, Security = 2, Cashier = 3, Fisher = 4 };

// The number identifies the group and is not a head count: Single is 0 and Couple is 1.
enum class VisitorType : int32_t { Single = 0, Couple = 1, Family = 2 };

enum class AnimalType : int32_t {
    Lion = 0,
    Tiger = 1,
    Hyena = 2,
    Cheetah = 3,
    Bear = 4,
    Zebra = 5,
    Reindeer = 6,
    Ostrich = 7,
    Giraffe = 8,
    Penguin = 9,
    PolarBear = 10,
    Beaver = 11,
    SeaLion = 12,
    Wolf = 13,
    // The one animal without a sound of its own in TYPE_SOUND, so code that goes from animal to
    // sound has to handle it separately.
    Platypus = 14,
};

// CharacterAccessoriesConfigGroup draws records for Bag, Glasses and Hat, while Gloves and Boots
// are the two kinds it returns a material for.
enum class AccessoriesType : int32_t { Bag = 0, Glasses = 1, Hat = 2, Gloves = 3, Boots = 4 };

// The key for BuffConfigGroup::GetItem. VisitorPeakHour is also the default of BuffConfig::Type,
// so a record whose type is never set is found as peak hour.
enum class BuffType : int32_t { VisitorPeakHour = 0, XIncome = 1, StaffSpeedup = 2 };

// The interface's panels, as the panel manager knows them.
enum class UI_PANEL : int32_t {
    NONE = 0,
    MainScreen = 1,
    PopupSetting = 2,
    PopupUpgrade = 3,
    PopupNoInternet = 4,
    PopupWarning = 5,
    PlayScreen = 6,
    // The value 7 is unused: PlayScreen is 6 and this is 8. A loop over the numbers 0 to 17 meets
    // one that has no enumerator and no name.
    PopupStaffCarnivore = 8,
    PopupStaffHerbivore = 9,
    PopupStaffMarine = 10,
    PopupPlayerManage = 11,
    PopupGoToNextZonePrompt = 12,
    PopupGift = 13,
    PopupMap = 14,
    PopupRating = 15,
    PopupOfflineIncome = 16,
    NotificationOverlay = 17,
};

enum class TYPE_SOUND : int32_t {
    // Here "nothing" is -1, unlike UI_PANEL where it is 0. A value-initialised TYPE_SOUND is
    // therefore BUTTON, and NONE must be ruled out before a value is used as an array index.
    NONE = -1,
    BUTTON = 0,
    OPEN_POPUP = 1,
    Pop = 2,
    Drip = 3,
    CashRegister = 4,
    Whack = 5,
    ElectricCar = 6,
    Success = 7,
    Upgrade = 8,
    Chicken = 9,
    Money = 10,
    Unlock = 11,
    Lion = 12,
    // From here the animals follow the order of AnimalType, each 12 higher: Lion is 0 there and 12
    // here, Wolf 13 and 25. Inserting a sound or an animal in the middle would break that offset.
    Tiger = 13,
    Hyena = 14,
    Cheetah = 15,
    Bear = 16,
    Zebra = 17,
    Reindeer = 18,
    Ostrich = 19,
    Giraffe = 20,
    Penguin = 21,
    PolarBear = 22,
    Beaver = 23,
    SeaLion = 24,
    Wolf = 25,
};

// One row of a name table. It is an aggregate, so the braced pairs given to the macro initialise
// it directly in a constant expression. Name is only a view and needs text that outlives the
// table, as string literals do.
template <class E>
struct EnumName {
    E Value;
    std::string_view Name;
};

// The names authors write in data files and analytics report (`StaffType` and `BuffType` names
// are event parameters). Specialised below for every enumeration of this header.
template <class E>
struct EnumNames;

// The same table names the values in templates, scenes and saved maps, so an author writes one
// spelling everywhere.
#define MENAGERIE_ENUM_NAMES(E, ...)                                               \
    template <>                                                                    \
    struct EnumNames<E> {                                                          \
        static constexpr auto Entries = std::to_array<EnumName<E>>({__VA_ARGS__}); \
        static constexpr std::string_view TypeName = #E;                           \
    };                                                                             \
    template <>                                                                    \
    struct Json::EnumNames<E> {                                                    \
        static constexpr const auto& Entries = ::EnumNames<E>::Entries;            \
    };

// The preprocessor splits the braced pairs at their commas, but __VA_ARGS__ puts them back with
// the commas in place, and std::to_array takes the length from the list. The compiler checks the
// enumerator in a row but not the spelling of its string.
MENAGERIE_ENUM_NAMES(ItemType, {ItemType::Any, "Any"}, {ItemType::Money, "Money"},
                     {ItemType::Poo, "Poo"}, {ItemType::Grass, "Grass"},
                     {ItemType::GrassTuft, "GrassTuft"}, {ItemType::RedMeat, "RedMeat"},
                     {ItemType::ChickenMeat, "ChickenMeat"},
                     {ItemType::AnimalAsItem, "AnimalAsItem"}, {ItemType::CookedMeat, "CookedMeat"},
                     {ItemType::CookedChicken, "CookedChicken"}, {ItemType::SeaWeed, "SeaWeed"},
                     {ItemType::Fish, "Fish"}, {ItemType::Sushi, "Sushi"})
MENAGERIE_ENUM_NAMES(SiteType, {SiteType::FoodProduction, "FoodProduction"},
                     {SiteType::FoodStorage, "FoodStorage"},
                     {SiteType::FoodTransform, "FoodTransform"}, {SiteType::Zoo, "Zoo"},
                     {SiteType::TrashBin, "TrashBin"}, {SiteType::Checkout, "Checkout"},
                     {SiteType::Staff, "Staff"}, {SiteType::UnlockableWrapper, "UnlockableWrapper"},
                     {SiteType::Fishing, "Fishing"})
MENAGERIE_ENUM_NAMES(StaffType, {StaffType::Feed, "Feed"}, {StaffType::CleanPoo, "CleanPoo"},
                     {StaffType::Security, "Security"}, {StaffType::Cashier, "Cashier"},
                     {StaffType::Fisher, "Fisher"})
MENAGERIE_ENUM_NAMES(VisitorType, {VisitorType::Single, "Single"}, {VisitorType::Couple, "Couple"},
                     {VisitorType::Family, "Family"})
MENAGERIE_ENUM_NAMES(AnimalType, {AnimalType::Lion, "Lion"}, {AnimalType::Tiger, "Tiger"},
                     {AnimalType::Hyena, "Hyena"}, {AnimalType::Cheetah, "Cheetah"},
                     {AnimalType::Bear, "Bear"}, {AnimalType::Zebra, "Zebra"},
                     {AnimalType::Reindeer, "Reindeer"}, {AnimalType::Ostrich, "Ostrich"},
                     {AnimalType::Giraffe, "Giraffe"}, {AnimalType::Penguin, "Penguin"},
                     {AnimalType::PolarBear, "PolarBear"}, {AnimalType::Beaver, "Beaver"},
                     {AnimalType::SeaLion, "SeaLion"}, {AnimalType::Wolf, "Wolf"},
                     {AnimalType::Platypus, "Platypus"})
MENAGERIE_ENUM_NAMES(AccessoriesType, {AccessoriesType::Bag, "Bag"},
                     {AccessoriesType::Glasses, "Glasses"}, {AccessoriesType::Hat, "Hat"},
                     {AccessoriesType::Gloves, "Gloves"}, {AccessoriesType::Boots, "Boots"})
MENAGERIE_ENUM_NAMES(BuffType, {BuffType::VisitorPeakHour, "VisitorPeakHour"},
                     {BuffType::XIncome, "XIncome"}, {BuffType::StaffSpeedup, "StaffSpeedup"})
MENAGERIE_ENUM_NAMES(UI_PANEL, {UI_PANEL::NONE, "NONE"}, {UI_PANEL::MainScreen, "MainScreen"},
                     {UI_PANEL::PopupSetting, "PopupSetting"},
                     {UI_PANEL::PopupUpgrade, "PopupUpgrade"},
                     {UI_PANEL::PopupNoInternet, "PopupNoInternet"},
                     {UI_PANEL::PopupWarning, "PopupWarning"}, {UI_PANEL::PlayScreen, "PlayScreen"},
                     {UI_PANEL::PopupStaffCarnivore, "PopupStaffCarnivore"},
                     {UI_PANEL::PopupStaffHerbivore, "PopupStaffHerbivore"},
                     {UI_PANEL::PopupStaffMarine, "PopupStaffMarine"},
                     {UI_PANEL::PopupPlayerManage, "PopupPlayerManage"},
                     {UI_PANEL::PopupGoToNextZonePrompt, "PopupGoToNextZonePrompt"},
                     {UI_PANEL::PopupGift, "PopupGift"}, {UI_PANEL::PopupMap, "PopupMap"},
                     {UI_PANEL::PopupRating, "PopupRating"},
                     {UI_PANEL::PopupOfflineIncome, "PopupOfflineIncome"},
                     {UI_PANEL::NotificationOverlay, "NotificationOverlay"})
MENAGERIE_ENUM_NAMES(TYPE_SOUND, {TYPE_SOUND::NONE, "NONE"}, {TYPE_SOUND::BUTTON, "BUTTON"},
                     {TYPE_SOUND::OPEN_POPUP, "OPEN_POPUP"}, {TYPE_SOUND::Pop, "Pop"},
                     {TYPE_SOUND::Drip, "Drip"}, {TYPE_SOUND::CashRegister, "CashRegister"},
                     {TYPE_SOUND::Whack, "Whack"}, {TYPE_SOUND::ElectricCar, "ElectricCar"},
                     {TYPE_SOUND::Success, "Success"}, {TYPE_SOUND::Upgrade, "Upgrade"},
                     {TYPE_SOUND::Chicken, "Chicken"}, {TYPE_SOUND::Money, "Money"},
                     {TYPE_SOUND::Unlock, "Unlock"}, {TYPE_SOUND::Lion, "Lion"},
                     {TYPE_SOUND::Tiger, "Tiger"}, {TYPE_SOUND::Hyena, "Hyena"},
                     {TYPE_SOUND::Cheetah, "Cheetah"}, {TYPE_SOUND::Bear, "Bear"},
                     {TYPE_SOUND::Zebra, "Zebra"}, {TYPE_SOUND::Reindeer, "Reindeer"},
                     {TYPE_SOUND::Ostrich, "Ostrich"}, {TYPE_SOUND::Giraffe, "Giraffe"},
                     {TYPE_SOUND::Penguin, "Penguin"}, {TYPE_SOUND::PolarBear, "PolarBear"},
                     {TYPE_SOUND::Beaver, "Beaver"}, {TYPE_SOUND::SeaLion, "SeaLion"},
                     {TYPE_SOUND::Wolf, "Wolf"})

#undef MENAGERIE_ENUM_NAMES

// The authored name of a value; empty for a value outside the enumeration.
template <class E>
constexpr std::string_view EnumToString(E value) {
    // Values are compared and not used as an index, so gaps do no harm: PopupStaffCarnivore has
    // the value 8 but sits at index 7 of its table.
    for (const auto& entry : EnumNames<E>::Entries)
        if (entry.Value == value) return entry.Name;
    // A default string_view has a null data pointer, so test it with empty() before passing data()
    // to anything that expects a C string.
    return {};
}

// The enumeration must be named in the call, as it cannot be deduced from the text and names
// recur: "Lion" is 0 as an AnimalType and 12 as a TYPE_SOUND.
template <class E>
constexpr std::optional<E> ParseEnum(std::string_view name) {
    // The match is exact and case-sensitive: "Money" is found for ItemType, "money" is not.
    for (const auto& entry : EnumNames<E>::Entries)
        if (entry.Name == name) return entry.Value;
    // An unknown name stays distinct from a valid zero such as ItemType::Any, so the caller
    // decides on the fallback.
    return std::nullopt;
}
