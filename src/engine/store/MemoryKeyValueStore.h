#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/store/IKeyValueStore.h"

// A store that lives in memory, for tests of the code that saves. It keeps apart what has been
// flushed, so a test can tell "saved at once" from "saved with the next flush".
class MemoryKeyValueStore final : public IKeyValueStore {
public:
    std::optional<std::string> GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string value) override;
    bool HasKey(std::string_view key) const override;
    void DeleteKey(std::string_view key) override;
    bool Flush() override;
    std::string_view Describe() const override { return "memory store"; }

    // The value as of the last successful flush: what a restart would find.
    std::optional<std::string> FlushedString(std::string_view key) const;
    // Successful flushes only.
    int FlushCount() const { return flushCount; }
    int FailedFlushCount() const { return failedFlushCount; }
    bool HasPendingChanges() const { return values != flushed; }
    // While set, Flush fails the way a full or locked disk would.
    void SetFailFlushes(bool fail) { failFlushes = fail; }

private:
    using Map = std::map<std::string, std::string, std::less<>>;
    Map values;
    Map flushed;
    int flushCount = 0;
    int failedFlushCount = 0;
    bool failFlushes = false;
};
