#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"

// What a phone would give the game beyond the engine: haptic pulses, local notifications, an
// analytics service, reachability and opening a store page. The desktop build keeps a record of
// what a phone would have done; tests install their own implementations or the null ones.

enum class HapticKind {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact
};

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void Play(HapticKind kind) = 0;
};

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;  // 0..4
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    LocalDateTime fireTime;
};

class ILocalNotifications {
public:
    virtual ~ILocalNotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // The identifier of the scheduled notification.
    virtual int Schedule(const LocalNotification& notification, std::string_view channelId) = 0;
    virtual void Cancel(int identifier) = 0;
};

struct AnalyticsParameter {
    std::string name;
    // Exactly one of these is meaningful, as `kind` says.
    enum class Kind { Text, Integer, Real } kind = Kind::Text;
    std::string text;
    long long integer = 0;
    double real = 0.0;
};

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    // Calls back with status 0 when the service can be used (possibly later, from the main loop).
    virtual void CheckDependencies(std::function<void(int status)> done) = 0;
    virtual void LogEvent(std::string_view name,
                          const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void SetSessionTimeoutSeconds(int seconds) = 0;
};

class Platform {
public:
    static IHaptics& Haptics();
    static ILocalNotifications& Notifications();
    static IAnalyticsService& Analytics();
    static bool IsInternetReachable();
    static void OpenUrl(std::string_view url);

    // Null arguments put back the null implementations.
    static void InstallHaptics(IHaptics* haptics);
    static void InstallNotifications(ILocalNotifications* notifications);
    static void InstallAnalytics(IAnalyticsService* analytics);
    static void SetInternetReachable(bool reachable);
    static void SetUrlOpener(std::function<void(std::string_view)> opener);
};

// Counts pulses; a desktop has nothing to vibrate.
class CountingHaptics final : public IHaptics {
public:
    void Play(HapticKind kind) override { played.push_back(kind); }
    std::vector<HapticKind> played;
};

// Keeps scheduled notifications in <directory>/notifications.json, so a person (or a test) can
// see what a phone would show and when. Cancelled ones are removed from it.
class FileNotifications final : public ILocalNotifications {
public:
    explicit FileNotifications(std::string directory);
    void RegisterChannel(const NotificationChannel& channel) override;
    int Schedule(const LocalNotification& notification, std::string_view channelId) override;
    void Cancel(int identifier) override;
    const std::string& Path() const { return path; }

private:
    void Load();
    void SetAside() const;
    void Save() const;
    struct Entry {
        int id;
        std::string channel;
        LocalNotification notification;
    };
    std::string path;
    std::vector<NotificationChannel> channels;
    std::vector<Entry> scheduled;
    int nextId = 1;
};

// Appends every event as one JSON line to <directory>/analytics.jsonl. Its dependency check
// always succeeds.
class FileAnalytics final : public IAnalyticsService {
public:
    explicit FileAnalytics(std::string directory);
    void CheckDependencies(std::function<void(int status)> done) override { done(0); }
    void LogEvent(std::string_view name,
                  const std::vector<AnalyticsParameter>& parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetSessionTimeoutSeconds(int seconds) override { sessionTimeout = seconds; }
    const std::string& Path() const { return path; }

private:
    void Append(const std::string& line);
    std::string path;
    int sessionTimeout = 1800;
};
