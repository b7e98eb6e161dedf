#pragma once

#include <optional>
#include <string>
#include <string_view>

// Persistent string values under string keys. Reads and writes act on memory; Flush makes every
// change since the previous flush durable at once, so a save is all-or-nothing.
class IKeyValueStore {
public:
    virtual ~IKeyValueStore() = default;

    virtual std::optional<std::string> GetString(std::string_view key) const = 0;
    virtual void SetString(std::string_view key, std::string value) = 0;
    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    // False (with one log line) when the changes could not be written; they stay pending, so a
    // later flush can still write them.
    virtual bool Flush() = 0;
    // Where the values live, for messages.
    virtual std::string_view Describe() const = 0;
};
