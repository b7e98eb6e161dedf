#include "engine/input/ScriptedInputSource.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

// Frame times are sums of float deltas, so a line at 1.0 s must not miss the frame that ends
// a hair before it.
constexpr double TimeTolerance = 1e-6;

bool ParseNumber(std::string_view token, double& out) {
    const char* begin = token.data();
    const char* end = begin + token.size();
    if (begin != end && *begin == '+') ++begin;  // from_chars takes no leading plus
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

std::vector<std::string_view> Tokens(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
        if (j > i) out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

std::string Quote(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

ScriptedInputSource::ScriptedInputSource(std::vector<Key> keys) : keys(std::move(keys)) {
    for (Key& k : this->keys) {
        k.Horizontal = std::clamp(k.Horizontal, -1.0f, 1.0f);
        k.Vertical = std::clamp(k.Vertical, -1.0f, 1.0f);
    }
    std::stable_sort(this->keys.begin(), this->keys.end(),
                     [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::FromFile(
    const std::string& path, std::string& error, const std::function<bool()>& stop) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = path + ": cannot be read";
        return nullptr;
    }
    if (S_ISDIR(info.st_mode)) {
        error = path + ": is a folder, not an input script";
        return nullptr;
    }
    if (!S_ISREG(info.st_mode) && !S_ISFIFO(info.st_mode)) {
        error = path + ": is neither a file nor a pipe";
        return nullptr;
    }
    const std::string tooLarge =
        path + ": is larger than " + std::to_string(MaxBytes / (1024 * 1024)) + " MB";
    if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > MaxBytes) {
        error = tooLarge;
        return nullptr;
    }
    // Not blocking, so that a pipe whose writer never comes cannot hold off a stop signal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": cannot be read";
        return nullptr;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        if (stop && stop()) {
            error = path + ": reading was stopped";
            break;
        }
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 100);
        if (ready < 0 && errno != EINTR) {
            error = path + ": cannot be read";
            break;
        }
        if (ready <= 0) continue;
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) continue;
            error = path + ": cannot be read";
            break;
        }
        if (got == 0) {
            error.clear();
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
        if (text.size() > MaxBytes) {
            error = tooLarge;
            break;
        }
    }
    ::close(fd);
    if (!error.empty()) return nullptr;
    return FromText(text, path, error);
}

std::unique_ptr<ScriptedInputSource> ScriptedInputSource::FromText(std::string_view text,
                                                                   std::string_view name,
                                                                   std::string& error) {
    std::vector<Key> keys;
    int lineNumber = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (line.size() > MaxLineLength) {
            error = std::string(name) + ":" + std::to_string(lineNumber) + ": longer than " +
                    std::to_string(MaxLineLength) + " characters";
            return nullptr;
        }
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto tokens = Tokens(line);
        if (tokens.empty()) continue;

        auto fail = [&](const std::string& what) {
            error = std::string(name) + ":" + std::to_string(lineNumber) + ": " + what;
            return nullptr;
        };
        if (tokens.size() != 3)
            return fail("expected 'time_seconds horizontal vertical', found " +
                        std::to_string(tokens.size()) +
                        (tokens.size() == 1 ? " value" : " values"));
        double values[3];
        static const char* const what[3] = {"time", "horizontal value", "vertical value"};
        for (int i = 0; i < 3; ++i)
            if (!ParseNumber(tokens[size_t(i)], values[i]))
                return fail("the " + std::string(what[i]) + " " + Quote(tokens[size_t(i)]) +
                            " is not a number");
        if (values[0] < 0.0) return fail("the time " + Quote(tokens[0]) + " is negative");
        if (!keys.empty() && values[0] < keys.back().Time)
            return fail("the time " + Quote(tokens[0]) + " is earlier than the line before");
        keys.push_back({values[0], float(std::clamp(values[1], -1.0, 1.0)),
                        float(std::clamp(values[2], -1.0, 1.0))});
    }
    error.clear();
    return std::make_unique<ScriptedInputSource>(std::move(keys));
}

ScriptedInputSource::Key ScriptedInputSource::At(double gameTime) const {
    auto it = std::upper_bound(keys.begin(), keys.end(), gameTime + TimeTolerance,
                               [](double t, const Key& k) { return t < k.Time; });
    if (it == keys.begin()) return Key{gameTime, 0.0f, 0.0f};
    return *(it - 1);
}

void ScriptedInputSource::Sample(double gameTime, InputState& state) {
    const Key k = At(gameTime);
    state.Horizontal = k.Horizontal;
    state.Vertical = k.Vertical;
    state.StickEngaged = k.Horizontal != 0.0f || k.Vertical != 0.0f;
}
