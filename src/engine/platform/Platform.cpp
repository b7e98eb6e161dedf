#include "engine/platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"

namespace {
class NullHaptics final : public IHaptics {
public:
    void Play(HapticKind) override {}
};
class NullNotifications final : public ILocalNotifications {
public:
    void RegisterChannel(const NotificationChannel&) override {}
    int Schedule(const LocalNotification&, std::string_view) override { return ++last; }
    void Cancel(int) override {}
    int last = 0;
};
class NullAnalytics final : public IAnalyticsService {
public:
    // Without a service there is nothing to check: the game's facade stays uninitialised.
    void CheckDependencies(std::function<void(int)> done) override { done(-1); }
    void LogEvent(std::string_view, const std::vector<AnalyticsParameter>&) override {}
    void SetUserProperty(std::string_view, std::string_view) override {}
    void SetSessionTimeoutSeconds(int) override {}
};

NullHaptics nullHaptics;
NullNotifications nullNotifications;
NullAnalytics nullAnalytics;
IHaptics* haptics = &nullHaptics;
ILocalNotifications* notifications = &nullNotifications;
IAnalyticsService* analytics = &nullAnalytics;
bool reachable = true;
std::function<void(std::string_view)> urlOpener;
}  // namespace

IHaptics& Platform::Haptics() { return *haptics; }
ILocalNotifications& Platform::Notifications() { return *notifications; }
IAnalyticsService& Platform::Analytics() { return *analytics; }
bool Platform::IsInternetReachable() { return reachable; }

void Platform::OpenUrl(std::string_view url) {
    if (urlOpener) {
        urlOpener(url);
        return;
    }
    // A desktop build does not launch programs on the game's behalf; it says where it would go.
    Log::Info("open page: " + std::string(url));
}

void Platform::InstallHaptics(IHaptics* h) { haptics = h ? h : &nullHaptics; }
void Platform::InstallNotifications(ILocalNotifications* n) {
    notifications = n ? n : &nullNotifications;
}
void Platform::InstallAnalytics(IAnalyticsService* a) { analytics = a ? a : &nullAnalytics; }
void Platform::SetInternetReachable(bool value) { reachable = value; }
void Platform::SetUrlOpener(std::function<void(std::string_view)> opener) {
    urlOpener = std::move(opener);
}

FileNotifications::FileNotifications(std::string directory)
    : path(std::move(directory) + "/notifications.json") {
    Load();
}

void FileNotifications::Load() {
    std::ifstream in(path);
    if (!in) return;
    nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Warning(path + ": unreadable; starting with no scheduled notifications");
        return;
    }
    nextId = doc.value("nextId", 1);
    for (const auto& c : doc.value("channels", nlohmann::json::array()))
        channels.push_back({c.value("id", ""), c.value("name", ""), c.value("description", ""),
                            c.value("importance", 3)});
    for (const auto& e : doc.value("scheduled", nlohmann::json::array())) {
        Entry entry;
        entry.id = e.value("id", 0);
        entry.channel = e.value("channel", "");
        entry.notification.title = e.value("title", "");
        entry.notification.text = e.value("text", "");
        entry.notification.smallIcon = e.value("smallIcon", "");
        entry.notification.largeIcon = e.value("largeIcon", "");
        LocalDateTime::TryParseIso8601(e.value("fireTime", ""), entry.notification.fireTime);
        scheduled.push_back(std::move(entry));
    }
}

void FileNotifications::Save() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& e : scheduled)
        list.push_back({{"id", e.id},
                        {"channel", e.channel},
                        {"title", e.notification.title},
                        {"text", e.notification.text},
                        {"smallIcon", e.notification.smallIcon},
                        {"largeIcon", e.notification.largeIcon},
                        {"fireTime", e.notification.fireTime.ToIso8601()}});
    nlohmann::json chans = nlohmann::json::array();
    for (const auto& c : channels)
        chans.push_back({{"id", c.id},
                         {"name", c.name},
                         {"description", c.description},
                         {"importance", c.importance}});
    nlohmann::json doc = {{"nextId", nextId}, {"channels", chans}, {"scheduled", list}};
    std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!(out << doc.dump(2) << "\n")) {
            Log::Warning(path + ": cannot record the scheduled notifications");
            return;
        }
    }
    std::rename(tmp.c_str(), path.c_str());
}

void FileNotifications::RegisterChannel(const NotificationChannel& channel) {
    for (auto& c : channels)
        if (c.id == channel.id) {
            c = channel;
            Save();
            return;
        }
    channels.push_back(channel);
    Save();
}

int FileNotifications::Schedule(const LocalNotification& notification, std::string_view channelId) {
    // The counter comes from a file anyone can edit: identifiers stay positive, wrap round to 1
    // at the top of the range instead of overflowing, and skip any still scheduled.
    if (nextId < 1) nextId = 1;
    const auto taken = [this](int id) {
        return std::any_of(scheduled.begin(), scheduled.end(),
                           [id](const Entry& e) { return e.id == id; });
    };
    while (taken(nextId)) nextId = nextId < std::numeric_limits<int>::max() ? nextId + 1 : 1;
    const int id = nextId;
    nextId = id < std::numeric_limits<int>::max() ? id + 1 : 1;
    scheduled.push_back({id, std::string(channelId), notification});
    Save();
    return id;
}

void FileNotifications::Cancel(int identifier) {
    std::erase_if(scheduled, [identifier](const Entry& e) { return e.id == identifier; });
    Save();
}

FileAnalytics::FileAnalytics(std::string directory)
    : path(std::move(directory) + "/analytics.jsonl") {}

void FileAnalytics::Append(const std::string& line) {
    std::ofstream out(path, std::ios::app);
    if (!(out << line << "\n")) Log::Warning(path + ": cannot record an analytics event");
}

void FileAnalytics::LogEvent(std::string_view name,
                             const std::vector<AnalyticsParameter>& parameters) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& p : parameters) {
        switch (p.kind) {
            case AnalyticsParameter::Kind::Text:
                params[p.name] = p.text;
                break;
            case AnalyticsParameter::Kind::Integer:
                params[p.name] = p.integer;
                break;
            case AnalyticsParameter::Kind::Real:
                params[p.name] = p.real;
                break;
        }
    }
    nlohmann::json line = {
        {"time", Clock::Now().ToIso8601()}, {"event", std::string(name)}, {"parameters", params}};
    Append(line.dump());
}

void FileAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::json line = {{"time", Clock::Now().ToIso8601()},
                           {"userProperty", std::string(name)},
                           {"value", std::string(value)}};
    Append(line.dump());
}
