#pragma once

#include <initializer_list>
#include <string>

namespace StaffTest {

// A save of the shipped carnivore zone after the tutorial: two lions in their enclosure, the
// meat shelf the truck fills, and each of `staffRooms` (identifiers of the zone's staff rooms)
// open with one member hired.
inline std::string StaffedZoneSave(int progressLevel, std::initializer_list<int> staffRooms) {
    std::string rooms;
    for (int room : staffRooms) {
        if (!rooms.empty()) rooms += ",";
        rooms += "\"" + std::to_string(room) + R"(": {"ProgressUnlockAnimationShowed": true,
            "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "StaffCount": 1,
            "CurrentAdsWatchCountToHire": 3})";
    }
    return R"({"_version": 1, "Money": 0, "UnlockProgressLevel": )" +
           std::to_string(progressLevel) + R"(, "TutorialFinished": true,
        "zooSiteDataLookup": {"1010": {"ProgressUnlockAnimationShowed": true,
            "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}, "AnimalCount": 2,
            "CurrentAnimalUnlockState": {"Unlocked": false, "UnlockPrice": 1000},
            "FoodContainerSlotCount": 3}},
        "storageSiteDataLookup": {"1020": {"ProgressUnlockAnimationShowed": true,
            "SiteUnlockState": {"Unlocked": true, "UnlockPrice": 0}}},
        "staffSiteDataLookup": {)" +
           rooms + "}}";
}

inline constexpr int FeedStaffRoom = 1060;
inline constexpr int CleanPooStaffRoom = 1061;
inline constexpr int CashierStaffRoom = 1062;
inline constexpr int SecurityStaffRoom = 1063;

}  // namespace StaffTest
