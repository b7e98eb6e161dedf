/*
 * Hands the game its phone services through replaceable pointers, and supplies null and
 * file-backed implementations of them. Platform's accessors dereference whichever object was
 * installed last, or a null one, so callers need no check. FileNotifications reads its record once
 * on construction, works on lists in memory and writes the whole record again after each change.
 * FileAnalytics keeps no events in memory but appends each as it comes. A failed write is logged,
 * not returned, so the lists in memory may be ahead of the file.
 */
#include "engine/platform/Platform.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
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
// These are never null, as the accessors dereference them without a test. Platform does not own or
// free what is installed, so such an object must outlive its use here.
IHaptics* haptics = &nullHaptics;
ILocalNotifications* notifications = &nullNotifications;
IAnalyticsService* analytics = &nullAnalytics;
bool reachable = true;
// Empty until SetUrlOpener is called; setting an empty function returns OpenUrl to logging.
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

namespace {
using nlohmann::json;

// The record is ours, but a person may have edited it: every member is checked for its kind
// before it is taken, and a member of the wrong kind makes the whole record unreadable.
bool TakeText(const json& object, const char* key, std::string& out) {
    // A missing member is no error: out keeps the default the caller gave it.
    auto found = object.find(key);
    if (found == object.end()) return true;
    if (!found->is_string()) return false;
    out = found->get<std::string>();
    return true;
}

bool TakeInt(const json& object, const char* key, int& out) {
    auto found = object.find(key);
    if (found == object.end()) return true;
    if (!found->is_number_integer()) return false;
    out = found->get<int>();
    return true;
}

// Gives back something that can be looped over in every case: the array itself, or a shared empty
// one when the member is missing or of the wrong kind. ok is only ever lowered, so an earlier
// failure is not forgotten.
const json* ListOf(const json& doc, const char* key, bool& ok) {
    static const json empty = json::array();
    auto found = doc.find(key);
    if (found == doc.end()) return &empty;
    if (!found->is_array()) ok = false;
    return found->is_array() ? &*found : &empty;
}
}  // namespace

void FileNotifications::Load() {
    std::error_code ec;
    // No record yet is the ordinary first start: the lists stay empty, nextId stays 1, and nothing
    // is written before the first change.
    if (!std::filesystem::exists(path, ec)) return;
    // A folder (or anything but a file) in its place throws on reading, so it is not read.
    json doc;
    if (std::filesystem::is_regular_file(path, ec)) {
        std::ifstream in(path);
        // With exceptions off, text that is not JSON gives a discarded value, which is not an
        // object and so takes the same path as a record of the wrong shape.
        doc = json::parse(in, nullptr, false);
    }
    bool ok = doc.is_object();
    if (ok) {
        ok = TakeInt(doc, "nextId", nextId);
        for (const auto& c : *ListOf(doc, "channels", ok)) {
            NotificationChannel channel{"", "", "", 3};
            ok = ok && c.is_object() && TakeText(c, "id", channel.id) &&
                 TakeText(c, "name", channel.name) &&
                 TakeText(c, "description", channel.description) &&
                 TakeInt(c, "importance", channel.importance);
            if (!ok) break;
            channels.push_back(std::move(channel));
        }
        for (const auto& e : *ListOf(doc, "scheduled", ok)) {
            Entry entry{0, "", {}};
            std::string fireTime;
            ok = ok && e.is_object() && TakeInt(e, "id", entry.id) &&
                 TakeText(e, "channel", entry.channel) &&
                 TakeText(e, "title", entry.notification.title) &&
                 TakeText(e, "text", entry.notification.text) &&
                 TakeText(e, "smallIcon", entry.notification.smallIcon) &&
                 TakeText(e, "largeIcon", entry.notification.largeIcon) &&
                 TakeText(e, "fireTime", fireTime);
            if (!ok) break;
            LocalDateTime::TryParseIso8601(fireTime, entry.notification.fireTime);
            scheduled.push_back(std::move(entry));
        }
    }
    if (ok) return;
    // Entries before the bad one were already taken in, and perhaps nextId too, so all are reset.
    // SetAside must come before Save, whose rename puts a new record at the same path.
    channels.clear();
    scheduled.clear();
    nextId = 1;
    SetAside();
    Save();
}

// A damaged record is kept for whoever wants to see what went wrong, never overwritten by the
// next one; the name of the first free place beside it is taken.
void FileNotifications::SetAside() const {
    std::string aside = path + ".damaged";
    std::error_code ec;
    // Tries .damaged, then .damaged-2, .damaged-3 and so on, up to a limit that keeps the search
    // from running on for ever.
    for (int n = 2; std::filesystem::exists(aside, ec) && n < 1000; ++n)
        aside = path + ".damaged-" + std::to_string(n);
    std::filesystem::rename(path, aside, ec);
    if (ec) {
        Log::Warning(path + ": unreadable and cannot be set aside (" + ec.message() +
                     "); starting with no scheduled notifications");
        return;
    }
    Log::Warning(path + ": unreadable; set aside as " + aside +
                 ", starting with no scheduled notifications");
}

void FileNotifications::Save() const {
    // Both lists start as arrays rather than null, because an empty one must be written as [] for
    // ListOf to accept it at the next start.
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
    // The old record stays until the new one is wholly written: a full disk must not leave an
    // empty record in its place.
    const std::string tmp = path + ".tmp";
    std::ofstream out(tmp, std::ios::trunc);
    out << doc.dump(2) << "\n";
    // Closing flushes what is still buffered, so a late write error shows in the test below. The
    // rename is tried only if there was none, and either failure removes the temporary file.
    out.close();
    if (!out || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        Log::Warning(path + ": cannot record the scheduled notifications; the last record is kept");
    }
}

void FileNotifications::RegisterChannel(const NotificationChannel& channel) {
    for (auto& c : channels)
        if (c.id == channel.id) {
            // A known id is updated where it stands, so registering the same channels at every
            // start does not pile up copies.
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
    // With 1 and 2 still scheduled and nextId at 1, the search stops at 3, which is returned, and
    // 4 is kept for the next call. A free 2147483647 is returned as it is, and 1 is kept.
    const auto taken = [this](int id) {
        return std::any_of(scheduled.begin(), scheduled.end(),
                           [id](const Entry& e) { return e.id == id; });
    };
    while (taken(nextId)) nextId = nextId < std::numeric_limits<int>::max() ? nextId + 1 : 1;
    const int id = nextId;
    nextId = id < std::numeric_limits<int>::max() ? id + 1 : 1;
    scheduled.push_back({id, std::string(channelId), notification});
    // Saving after the counter has moved records both changes, so a restart does not go back to
    // the number just given out.
    Save();
    return id;
}

void FileNotifications::Cancel(int identifier) {
    std::erase_if(scheduled, [identifier](const Entry& e) { return e.id == identifier; });
    Save();
}

FileAnalytics::FileAnalytics(std::string directory)
    : path(std::move(directory) + "/analytics.jsonl") {}

// Opens and closes the file for each line, so an event has left the program's buffers by the time
// this returns. Append mode keeps the lines of earlier runs.
void FileAnalytics::Append(const std::string& line) {
    std::ofstream out(path, std::ios::app);
    if (!(out << line << "\n")) Log::Warning(path + ": cannot record an analytics event");
}

void FileAnalytics::LogEvent(std::string_view name,
                             const std::vector<AnalyticsParameter>& parameters) {
    // Starting from an object makes an event without parameters write {} rather than null. Of two
    // parameters with the same name, the later value stays.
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
    // Without an indent, dump gives a single line and escapes line breaks inside text, so one
    // event stays one line.
    Append(line.dump());
}

// The userProperty member stands where an event line has event, which lets a reader tell the two
// sorts apart.
void FileAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    nlohmann::json line = {{"time", Clock::Now().ToIso8601()},
                           {"userProperty", std::string(name)},
                           {"value", std::string(value)}};
    Append(line.dump());
}
