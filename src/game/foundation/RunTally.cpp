#include "game/foundation/RunTally.h"

#include "game/foundation/Singleton.h"

namespace {

struct Tally {
    RunTally::Counts counts;
    std::vector<RunTally::Unlock> unlocks;
};

Tally& Kept() {
    static Tally tally;
    SingletonDetail::RegisterReset<&RunTally::Reset>();
    return tally;
}

RunTally::Counts& Storage() { return Kept().counts; }

}  // namespace

void RunTally::Add(std::string_view key, int64_t amount) {
    Counts& counts = Storage();
    auto found = counts.find(key);
    if (found == counts.end()) found = counts.emplace(std::string(key), 0).first;
    found->second += amount;
}

int64_t RunTally::Get(std::string_view key) {
    const Counts& counts = Storage();
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

const RunTally::Counts& RunTally::All() { return Storage(); }

void RunTally::AddUnlock(std::string id, double second) {
    Kept().unlocks.push_back({std::move(id), second});
}

const std::vector<RunTally::Unlock>& RunTally::Unlocks() { return Kept().unlocks; }

void RunTally::Reset() {
    Kept().counts.clear();
    Kept().unlocks.clear();
}
