#include <gtest/gtest.h>

#include "engine/runtime/Application.h"
#include "engine/store/MemoryKeyValueStore.h"
#include "game/flow/FlowFixture.h"
#include "game/flow/GameManager.h"
#include "game/foundation/Singleton.h"
#include "game/persistence/Database.h"
#include "game/services/PushNotificationManager.h"
#include "game/services/TbVibrate.h"
#include "game/startup/GameHost.h"

using Faunel::Data::Database;

namespace {

// A game manager over an in-memory store, with what its start-up sent to the platform forgotten,
// so each test sees only its own calls.
class LifecycleServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Singletons outlive a single test, so they are reset before the new game manager is
        // created as well as after it is gone.
        ResetAllSingletons();
        Database::Install(&store);
        Platform::InstallNotifications(&notifications);
        Platform::InstallHaptics(&haptics);
        game = GameObject::Create("game")->AddComponent<GameManager>();
        notifications = {};
    }
    void TearDown() override {
        // The world is cleared while the store and recorders are still installed, so components
        // that are torn down can still reach them. Only then are the pointers to this fixture's
        // members withdrawn.
        app.GetWorld().Clear();
        Platform::InstallHaptics(nullptr);
        Platform::InstallNotifications(nullptr);
        Database::Install(nullptr);
        ResetAllSingletons();
    }
    PushNotificationManager& Notifier() { return *PushNotificationManager::Instance(); }
    // Returns the live map by reference, so clearing it in a test changes the game's own settings.
    std::map<PushNotificationType, int>& Indexes() { return game->Data.Setting.AndroidPNIndexes; }

    Application app;
    MemoryKeyValueStore store;
    FlowFixture::RecordingNotifications notifications;
    CountingHaptics haptics;
    GameManager* game = nullptr;
};

TEST_F(LifecycleServicesTest, ThePermissionRequestSetsUpTheChannelAndSavesBothFlags) {
    // Replaces whatever start-up left in the settings with defaults, so the flags checked below
    // come from this request.
    game->Data.Setting = {};
    Notifier().StartRequest();
    ASSERT_EQ(notifications.Channels.size(), 1u);
    const NotificationChannel& channel = notifications.Channels[0];
    EXPECT_EQ(channel.id, "GameNotification");
    EXPECT_EQ(channel.name, "Tamblor Channel");
    EXPECT_EQ(channel.description, "Generic notifications");
    EXPECT_EQ(channel.importance, 4);
    ASSERT_EQ(notifications.Sent.size(), 1u);
    EXPECT_EQ(notifications.Sent[0].Notification.smallIcon, "icon_0");
    EXPECT_EQ(notifications.Sent[0].Notification.largeIcon, "icon_1");

    // Read back from the store and not from the game manager, which proves that the request saved
    // its changes and did not just set them in memory.
    const std::optional<Faunel::Data::GameData> saved = Database::LoadData();
    ASSERT_TRUE(saved.has_value());
    EXPECT_TRUE(saved->Setting.RequestedPN);
    EXPECT_TRUE(saved->Setting.EnablePN);
    EXPECT_EQ(saved->Setting.AndroidPNIndexes.at(PushNotificationType::REMIND_COMEBACK), 101);
}

TEST_F(LifecycleServicesTest, SchedulingTwiceKeepsTheFirstIdentifierSoCancelReachesOnlyTheFirst) {
    Indexes().clear();
    Notifier().ScheduleNotification(PushNotificationType::REMIND_COMEBACK, "first", 60);
    Notifier().ScheduleNotification(PushNotificationType::REMIND_COMEBACK, "second", 60);
    ASSERT_EQ(notifications.Sent.size(), 2u);
    // Both notifications went out, but the map has one entry per type and the second call did not
    // overwrite it.
    EXPECT_EQ(Indexes().at(PushNotificationType::REMIND_COMEBACK), notifications.Sent[0].Id);

    Notifier().CancelNotification(PushNotificationType::REMIND_COMEBACK);
    EXPECT_EQ(notifications.Cancelled, std::vector<int>{notifications.Sent[0].Id});
    // Cancelling also erases the stored identifier, which is why the repeated cancel below adds
    // nothing to the list.
    EXPECT_FALSE(Indexes().contains(PushNotificationType::REMIND_COMEBACK));
    Notifier().CancelNotification(
        PushNotificationType::REMIND_COMEBACK);  // nothing stored: nothing to cancel
    EXPECT_EQ(notifications.Cancelled.size(), 1u);
}

TEST_F(LifecycleServicesTest, NothingIsScheduledWhileNotificationsAreNotEnabled) {
    Indexes().clear();
    // With the flag off, the call must neither send anything nor leave an identifier behind for a
    // later cancel to find.
    game->Data.Setting.EnablePN = false;
    Notifier().ScheduleNotification(PushNotificationType::REMIND_COMEBACK, "later", 60);
    EXPECT_TRUE(notifications.Sent.empty());
    EXPECT_TRUE(Indexes().empty());
}

TEST_F(LifecycleServicesTest, TheFireTimeIsTheGivenSecondsFromNow) {
    ManualClock clock;
    Clock::Install(&clock);
    clock.AdvanceSeconds(1000.0);
    Notifier().ScheduleNotification(PushNotificationType::REMIND_COMEBACK, "soon", 90);
    // Uninstalled before the assertions, since a failed ASSERT returns early and would leave the
    // global clock pointing at a local. The object itself can still be read: it stands at 1000 s
    // past its start, so the fire time is 1090 s past it.
    Clock::Install(nullptr);
    ASSERT_EQ(notifications.Sent.size(), 1u);
    EXPECT_EQ(notifications.Sent[0].Notification.fireTime, clock.Now().AddSeconds(90));
    EXPECT_EQ(notifications.Sent[0].Notification.text, "soon");
}

TEST_F(LifecycleServicesTest, HapticsPlayOnlyWhileTheSettingIsOn) {
    TbVibrate::Haptic(HapticKind::Success);
    // The middle pulse is requested with the setting off, so the recorder should hold the first
    // and third only, in that order.
    game->Data.Setting.Haptic = false;
    TbVibrate::Haptic(HapticKind::HeavyImpact);
    game->Data.Setting.Haptic = true;
    TbVibrate::Haptic(HapticKind::RigidImpact);
    EXPECT_EQ(haptics.played,
              (std::vector<HapticKind>{HapticKind::Success, HapticKind::RigidImpact}));
}

TEST(TbVibrateWithoutGame, TheDefaultSettingPlaysThePulse) {
    // After the reset there is no game manager to supply a haptic setting, so the service has to
    // fall back on its default.
    ResetAllSingletons();
    Application app;
    CountingHaptics haptics;
    Platform::InstallHaptics(&haptics);
    TbVibrate::Haptic(HapticKind::MediumImpact);
    Platform::InstallHaptics(nullptr);
    EXPECT_EQ(haptics.played, std::vector<HapticKind>{HapticKind::MediumImpact});
}

}  // namespace
