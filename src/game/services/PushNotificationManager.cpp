#include "game/services/PushNotificationManager.h"

#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "game/flow/GameManager.h"
#include "game/foundation/TbDebug.h"
#include "game/persistence/Database.h"

namespace {

// The settings live in the game manager's user document; without one there is nothing to keep
// the bookkeeping in.
GameManager* Owner(const char* operation) {
    GameManager* game = GameManager::DirectInstance();
    if (!game)
        Log::Warning(std::string("PushNotificationManager: ") + operation +
                     " needs the game manager's user document; ignored");
    return game;
}

void Save(GameManager& game) { game.SaveUserData(); }

}  // namespace

void PushNotificationManager::StartRequest() {
    GameManager* game = Owner("StartRequest");
    if (!game) return;
    game->Data.Setting.RequestedPN = true;
    Save(*game);
    RequestAuthorization();
}

void PushNotificationManager::RequestAuthorization() {
    RequestNotificationChannelForAndroid();
    TbDebug::Log("PSN >Request for Push Notification");
}

void PushNotificationManager::RequestNotificationChannelForAndroid() {
    GameManager* game = Owner("RequestNotificationChannel");
    if (!game) return;
    NotificationChannel channel;
    channel.id = std::string(ChannelId);
    channel.name = std::string(ChannelName);
    channel.description = std::string(ChannelDescription);
    channel.importance = ChannelImportanceHigh;
    Platform::Notifications().RegisterChannel(channel);
    game->Data.Setting.EnablePN = true;
    Save(*game);
    game->SetupOfflineReminder();
}

void PushNotificationManager::ScheduleNotification(PushNotificationType type, std::string_view text,
                                                   int seconds) {
    GameManager* game = Owner("ScheduleNotification");
    if (!game || !game->Data.Setting.EnablePN) return;
    TbDebug::Log("PSN >Set Notification: " + std::string(text) + " - After " +
                 std::to_string(seconds) + " secs");
    LocalNotification notification;
    notification.text = std::string(text);
    notification.smallIcon = std::string(SmallIcon);
    notification.largeIcon = std::string(LargeIcon);
    notification.fireTime = Clock::Now().AddSeconds(seconds);
    const int identifier = Platform::Notifications().Schedule(notification, ChannelId);
    auto& indexes = game->Data.Setting.AndroidPNIndexes;
    if (!indexes.contains(type)) {
        indexes[type] = identifier;
        Save(*game);
    }
}

void PushNotificationManager::CancelNotification(PushNotificationType type) {
    GameManager* game = Owner("CancelNotification");
    if (!game) return;
    auto& indexes = game->Data.Setting.AndroidPNIndexes;
    auto found = indexes.find(type);
    if (found == indexes.end()) return;
    Platform::Notifications().Cancel(found->second);
    indexes.erase(found);
}
