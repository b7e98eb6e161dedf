#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "game/foundation/UniqueGuidRef.h"

// When an unlockable thing becomes available, and whether unlocking it moves the story on.
struct ProgressUnlockInfo {
    int RequiredProgressLevel = 0;
    // Unlocking raises the progress level to RequiredProgressLevel + 1 when it is lower.
    bool CanUpdateProgress = false;

    bool IsAvailableAt(int progressLevel) const { return progressLevel >= RequiredProgressLevel; }
    // The progress level after this thing is unlocked at `progressLevel`; the level never drops.
    int ProgressLevelAfterUnlock(int progressLevel) const {
        if (!CanUpdateProgress) return progressLevel;
        return progressLevel > RequiredProgressLevel ? progressLevel : RequiredProgressLevel + 1;
    }
    bool operator==(const ProgressUnlockInfo&) const = default;
};

struct ProgressUnlockEntry {
    UniqueGuidRef ID;
    ::ProgressUnlockInfo ProgressUnlockInfo;
};

// An abstract data-asset base from which no record derives; kept for the shape of the tables.
struct UnlockInfoEntry {
    virtual ~UnlockInfoEntry() = default;

protected:
    UnlockInfoEntry() = default;
};

struct UnlockEntry {
    UniqueGuidRef ID;
    std::vector<UniqueGuidRef> Prerequisites;
};

// The authored unlock order: an edge from each prerequisite to the entry that lists it. The game
// logic reads only required levels; the graph is for authors and checks. Identifiers are unique
// by value (the identifier table refuses two with one value), so vertices are keyed by value.
class UnlockGraph {
public:
    std::vector<UnlockEntry> unlockEntries;

    // Builds the graph: every prerequisite p of an entry adds the vertices p and the entry's ID
    // and the edge p -> ID. An entry without prerequisites adds nothing; a repeated edge counts
    // once.
    void Initialize();

    bool ContainsID(const UniqueGuidRef& id) const;
    // The identifiers that list `id` as a prerequisite, in authored order; empty when `id` is not
    // a vertex (ContainsID tells the two apart).
    std::vector<UniqueGuidRef> GetOutIDsFrom(const UniqueGuidRef& id) const;
    // The prerequisites of `id`, in authored order; empty when `id` is not a vertex.
    std::vector<UniqueGuidRef> GetInIDsTo(const UniqueGuidRef& id) const;

private:
    struct Vertex {
        UniqueGuidRef ID;
        std::vector<int32_t> out;
        std::vector<int32_t> in;
    };
    Vertex& AddVertex(const UniqueGuidRef& id);
    std::vector<UniqueGuidRef> Resolve(const std::vector<int32_t>& keys) const;

    std::unordered_map<int32_t, Vertex> vertices;
};

class ProgressUnlockConfig {
public:
    std::vector<ProgressUnlockEntry> ProgressUnlockEntries;
    UnlockGraph GeneralGraph;
    UnlockGraph ZoneUnlockDependencyGraph;

    // Builds the lookup (a repeated identifier is an authoring error: reported, first entry
    // kept), then both graphs.
    void Initialize();

    // The entry for that identifier; {0, false} for one without an entry, which is available from
    // the start and never advances the level.
    ProgressUnlockInfo GetProgressUnlockInfo(const UniqueGuidRef& uniqueID) const {
        return GetProgressUnlockInfo(uniqueID.Value.value);
    }
    ProgressUnlockInfo GetProgressUnlockInfo(int32_t idValue) const;
    bool HasEntry(int32_t idValue) const { return progressUnlockInfoLookup.contains(idValue); }
    // The identifiers that become available exactly at `progressLevel`, in authored order.
    std::vector<UniqueGuidRef> GetIDsRequiringLevel(int progressLevel) const;

private:
    std::unordered_map<int32_t, ProgressUnlockInfo> progressUnlockInfoLookup;
};
