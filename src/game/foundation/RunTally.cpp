#include "game/foundation/RunTally.h"

#include "game/foundation/Singleton.h"

namespace {

RunTally::Counts& Storage() {
    static RunTally::Counts counts;
    SingletonDetail::RegisterReset<&RunTally::Reset>();
    return counts;
}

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

void RunTally::Reset() { Storage().clear(); }
