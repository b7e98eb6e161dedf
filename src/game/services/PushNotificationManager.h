#pragma once

#include <string_view>

#include "game/foundation/Singleton.h"
#include "game/persistence/PushNotificationType.h"

// The one local reminder the game uses, on the platform's notifications. The settings of the user
// document (reached through the game manager) say whether notifications may be sent and keep the
// platform's identifier of each scheduled kind.
class PushNotificationManager final : public Singleton<PushNotificationManager> {
public:
    static constexpr std::string_view ChannelId = "GameNotification";
    static constexpr std::string_view ChannelName = "Tamblor Channel";
    static constexpr std::string_view ChannelDescription = "Generic notifications";
    static constexpr int ChannelImportanceHigh = 4;
    static constexpr std::string_view SmallIcon = "icon_0";
    static constexpr std::string_view LargeIcon = "icon_1";

    // Asks once for permission: marks it requested and saves, then sets the channel up.
    void StartRequest();
    void RequestAuthorization();
    // Registers the channel, enables notifications, saves and has the comeback reminder set up.
    void RequestNotificationChannelForAndroid();
    // Nothing while notifications are not enabled. A kind that already has a stored identifier
    // keeps it, so callers cancel before they schedule.
    void ScheduleNotification(PushNotificationType type, std::string_view text, int seconds);
    void CancelNotification(PushNotificationType type);
};
