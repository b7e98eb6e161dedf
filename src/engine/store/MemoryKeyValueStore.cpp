/*
 * Keeps two maps: reads and edits use the live one, and a successful flush copies it over the
 * other, which stands for what a restart would find. A flush told to fail touches neither, so the
 * changes stay pending for a later one.
 */
#include "engine/store/MemoryKeyValueStore.h"

#include "engine/core/Log.h"

namespace {

std::optional<std::string> Find(const auto& map, std::string_view key) {
    // The map compares with std::less<>, so a string_view is looked up without building a
    // temporary string.
    const auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    return found->second;
}

}  // namespace

std::optional<std::string> MemoryKeyValueStore::GetString(std::string_view key) const {
    return Find(values, key);
}

void MemoryKeyValueStore::SetString(std::string_view key, std::string value) {
    if (key.empty()) {
        Log::Warning("MemoryKeyValueStore::SetString: empty key ignored");
        return;
    }
    values.insert_or_assign(std::string(key), std::move(value));
}

bool MemoryKeyValueStore::HasKey(std::string_view key) const { return values.contains(key); }

void MemoryKeyValueStore::DeleteKey(std::string_view key) {
    const auto found = values.find(key);
    if (found != values.end()) values.erase(found);
}

bool MemoryKeyValueStore::Flush() {
    if (failFlushes) {
        ++failedFlushCount;
        Log::Error("memory store: flush failed (told to fail)");
        return false;
    }
    // Copying the whole map carries deletions across as well as new values.
    flushed = values;
    ++flushCount;
    return true;
}

std::optional<std::string> MemoryKeyValueStore::FlushedString(std::string_view key) const {
    return Find(flushed, key);
}
