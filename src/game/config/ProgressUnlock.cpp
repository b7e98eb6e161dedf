/*
 * Turns authored unlock entries into lookups. ProgressUnlockConfig::Initialize maps identifier
 * values to unlock info, then has each graph build vertices and edges from its own entries. Most
 * queries read those built tables, so Initialize has to run again after entries change;
 * GetIDsRequiringLevel scans the entries directly instead.
 */
#include "game/config/ProgressUnlock.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "engine/core/Log.h"

// The first copy of an identifier to arrive supplies the vertex's ID and friendly name; later
// copies with the same value reuse that vertex.
UnlockGraph::Vertex& UnlockGraph::AddVertex(const UniqueGuidRef& id) {
    auto [it, added] = vertices.try_emplace(id.Value.value);
    if (added) it->second.ID = id;
    return it->second;
}

void UnlockGraph::Initialize() {
    vertices.clear();
    for (const auto& entry : unlockEntries) {
        for (const auto& prerequisite : entry.Prerequisites) {
            // This reference outlives the insertion on the next line because unordered_map keeps
            // references to its elements valid when it rehashes.
            Vertex& from = AddVertex(prerequisite);
            AddVertex(entry.ID);
            const int32_t fromKey = prerequisite.Value.value;
            const int32_t toKey = entry.ID.Value.value;
            // Skipping here keeps both directions in step: if entry 7 lists prerequisite 3 twice,
            // 3 has one outgoing key and 7 has one incoming key.
            if (std::find(from.out.begin(), from.out.end(), toKey) != from.out.end()) continue;
            from.out.push_back(toKey);
            vertices[toKey].in.push_back(fromKey);
        }
    }
}

bool UnlockGraph::ContainsID(const UniqueGuidRef& id) const {
    return vertices.contains(id.Value.value);
}

std::vector<UniqueGuidRef> UnlockGraph::Resolve(const std::vector<int32_t>& keys) const {
    std::vector<UniqueGuidRef> result;
    result.reserve(keys.size());
    // at() finds each key because Initialize creates both end vertices before it records an edge
    // between them.
    for (int32_t key : keys) result.push_back(vertices.at(key).ID);
    return result;
}

std::vector<UniqueGuidRef> UnlockGraph::GetOutIDsFrom(const UniqueGuidRef& id) const {
    auto found = vertices.find(id.Value.value);
    return found == vertices.end() ? std::vector<UniqueGuidRef>{} : Resolve(found->second.out);
}

std::vector<UniqueGuidRef> UnlockGraph::GetInIDsTo(const UniqueGuidRef& id) const {
    auto found = vertices.find(id.Value.value);
    return found == vertices.end() ? std::vector<UniqueGuidRef>{} : Resolve(found->second.in);
}

void ProgressUnlockConfig::Initialize() {
    progressUnlockInfoLookup.clear();
    for (const auto& entry : ProgressUnlockEntries) {
        if (!progressUnlockInfoLookup.emplace(entry.ID.Value.value, entry.ProgressUnlockInfo)
                 .second)
            Log::Warning("ProgressUnlockConfig: a second entry for identifier " +
                         std::to_string(entry.ID.Value.value) + " ('" + entry.ID.FriendlyName +
                         "') is ignored");
    }
    GeneralGraph.Initialize();
    ZoneUnlockDependencyGraph.Initialize();
}

ProgressUnlockInfo ProgressUnlockConfig::GetProgressUnlockInfo(int32_t idValue) const {
    auto found = progressUnlockInfoLookup.find(idValue);
    return found == progressUnlockInfoLookup.end() ? ProgressUnlockInfo{} : found->second;
}

std::vector<UniqueGuidRef> ProgressUnlockConfig::GetIDsRequiringLevel(int progressLevel) const {
    std::vector<UniqueGuidRef> result;
    std::unordered_set<int32_t> seen;
    for (const auto& entry : ProgressUnlockEntries) {
        // A repeated identifier counts with its first entry only, as in the lookup.
        if (!seen.insert(entry.ID.Value.value).second) continue;
        // Compared after the duplicate test, so an identifier listed at level 2 and again at level
        // 4 is returned for 2 but not for 4.
        if (entry.ProgressUnlockInfo.RequiredProgressLevel == progressLevel)
            result.push_back(entry.ID);
    }
    return result;
}
