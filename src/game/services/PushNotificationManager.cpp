/*
 * Keeps the notification permission flags and the scheduled identifiers in the user's settings
 * while driving the platform's notification service. StartRequest leads through
 * RequestAuthorization to the channel registration, which turns EnablePN on; only then does
 * ScheduleNotification do anything. Each public operation that touches settings first asks Owner
 * for the session and gives up with a warning if there is none.
 */
#include "game/services/PushNotificationManager.h"

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/foundation/TbDebug.h"
#include "game/persistence/Database.h"
#include "game/persistence/GameData.h"
#include "game/world/GameplayInterfaces.h"

namespace {

// The settings live in the game manager's user document; without one there is nothing to keep
// the bookkeeping in.
IGameplaySession* Owner(const char* operation) {
    IGameplaySession* game = IGameplaySession::Current();
    if (!game)
        Log::Warning(std::string("PushNotificationManager: ") + operation +
                     " needs the game manager's user document; ignored");
    return game;
}

bool Save(IGameplaySession& game) { return game.SaveUserData(); }

}  // namespace

void PushNotificationManager::StartRequest() {
    IGameplaySession* game = Owner("StartRequest");
    if (!game) return;
    // Saved before the request itself, so the record that it was made does not depend on the later
    // steps.
    game->Settings().RequestedPN = true;
    Save(*game);
    RequestAuthorization();
}

void PushNotificationManager::RequestAuthorization() {
    RequestNotificationChannelForAndroid();
    TbDebug::Log("PSN >Request for Push Notification");
}

void PushNotificationManager::RequestNotificationChannelForAndroid() {
    IGameplaySession* game = Owner("RequestNotificationChannel");
    if (!game) return;
    NotificationChannel channel;
    channel.id = std::string(ChannelId);
    channel.name = std::string(ChannelName);
    channel.description = std::string(ChannelDescription);
    channel.importance = ChannelImportanceHigh;
    Platform::Notifications().RegisterChannel(channel);
    // Switched on before the reminder is set up, since ScheduleNotification returns early while
    // this is false.
    game->Settings().EnablePN = true;
    Save(*game);
    game->SetupOfflineReminder();
}

void PushNotificationManager::ScheduleNotification(PushNotificationType type, std::string_view text,
                                                   int seconds) {
    IGameplaySession* game = Owner("ScheduleNotification");
    if (!game || !game->Settings().EnablePN) return;
    TbDebug::Log("PSN >Set Notification: " + std::string(text) + " - After " +
                 std::to_string(seconds) + " secs");
    LocalNotification notification;
    notification.text = std::string(text);
    notification.smallIcon = std::string(SmallIcon);
    notification.largeIcon = std::string(LargeIcon);
    // The delay counts from the current clock: 3600 seconds means one hour from this call.
    notification.fireTime = Clock::Now().AddSeconds(seconds);
    const int identifier = Platform::Notifications().Schedule(notification, ChannelId);
    auto& indexes = game->Settings().AndroidPNIndexes;
    // The first stored identifier wins, so a kind must be cancelled before it is scheduled again
    // for the new identifier to be kept.
    if (!indexes.contains(type)) {
        indexes[type] = identifier;
        // An identifier the document does not keep could never be cancelled by a later run.
        if (!Save(*game)) {
            Platform::Notifications().Cancel(identifier);
            indexes.erase(type);
        }
    }
}

void PushNotificationManager::CancelNotification(PushNotificationType type) {
    IGameplaySession* game = Owner("CancelNotification");
    if (!game) return;
    auto& indexes = game->Settings().AndroidPNIndexes;
    auto found = indexes.find(type);
    // Cancelling a kind that was never stored does nothing.
    if (found == indexes.end()) return;
    // The platform call comes first because erasing the entry would lose the identifier it needs.
    Platform::Notifications().Cancel(found->second);
    indexes.erase(found);
}
