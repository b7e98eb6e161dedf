#pragma once

#include "engine/json/JsonTraits.h"

// The kinds of local notification the game schedules. The settings keep the platform identifier
// last scheduled for each kind under the member's name.
enum class PushNotificationType : int { NONE = 0, REMIND_COMEBACK = 1, TOTAL = 2 };

template <>
struct Json::EnumNames<PushNotificationType> {
    static constexpr Json::EnumEntry<PushNotificationType> Entries[] = {
        {PushNotificationType::NONE, "NONE"},
        {PushNotificationType::REMIND_COMEBACK, "REMIND_COMEBACK"},
        {PushNotificationType::TOTAL, "TOTAL"}};
};
