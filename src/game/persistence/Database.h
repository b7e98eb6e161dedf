#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "game/persistence/GameData.h"

class IKeyValueStore;

namespace Faunel::Data {

class GameplayData;

// The two saved documents in the key-value store. A stored document is read field by field: a
// field that cannot be used takes its default, with a log line naming it, and the rest is kept.
// Text that is not a JSON object at all is not thrown away: it moves to a key of its own,
// "<key>.unreadable.<UTC time>" (with ".2", ".3" for more in the same second), so it can still
// be looked at or mended by hand, and the game goes on from a fresh document.
class Database {
public:
    static constexpr std::string_view GameDataKey = "GameData";
    static constexpr std::string_view GameplayDataKey = "GameplayData";
    static constexpr std::string_view UnreadableSuffix = ".unreadable";
    // A gameplay document of a later version is copied to "<key>.newer.<UTC time>" before this
    // version reads it, since its next save is written in this version's form.
    static constexpr std::string_view NewerSuffix = ".newer";

    // The store every load and save goes to; the application installs it at start-up. Null
    // uninstalls it, after which loads find nothing and saves are refused with a log line.
    static void Install(IKeyValueStore* store);
    static IKeyValueStore* Store() { return store; }

    // While one lives, saves only change the store's values; the outermost one flushes them as
    // one transaction when it ends, so documents saved under it reach disk together or not at all.
    class SaveTogether {
    public:
        SaveTogether();
        ~SaveTogether();
        SaveTogether(const SaveTogether&) = delete;
        SaveTogether& operator=(const SaveTogether&) = delete;
    };

    // Every save that reaches disk logs one line after its commit: its number in this run, the
    // zoo's money, progress and unlocks, and a checksum of each stored document. With the
    // environment variable MENAGERIE_SAVE_TRACE set (not "0") a line also comes before each
    // flush and after the zoo is loaded, for the crash test to tell where a run was cut short.
    static bool TraceSaves();
    // The checksum those lines give for the text under `key` (8 hex digits), "none" without one.
    static std::string StoredChecksum(const IKeyValueStore& store, std::string_view key);

    // From now until another store is installed every save is refused: the session went wrong
    // in a way (a zone that did not build) whose state must not replace what the player had.
    static void RefuseSaves(std::string reason);
    // Why saves are refused; empty while they are not.
    static const std::string& SavesRefusedBecause() { return refusal; }

    // Writes the user document and flushes the store at once. False when it did not reach disk.
    static bool SaveData(const GameData& data);
    // The stored user document; empty on a first start and when the stored text is not a
    // document at all.
    static std::optional<GameData> LoadData();

    // Writes the gameplay document and flushes the store.
    static bool SaveGameplayData(const GameplayData& data);
    // The stored gameplay document, or a freshly constructed one when there is none or it is not
    // a document at all. Not initialized yet: the caller runs Initialize with the scene's
    // configuration.
    static std::unique_ptr<GameplayData> LoadGameplayData();

private:
    static inline IKeyValueStore* store = nullptr;
    static inline std::string refusal;
};

}  // namespace Faunel::Data
