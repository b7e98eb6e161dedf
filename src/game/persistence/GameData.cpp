#include "game/persistence/GameData.h"

#include <string>

#include "engine/core/Log.h"

namespace Faunel::Data {

namespace {

void AtLeastZero(int& value, std::string_view field) {
    if (value >= 0) return;
    Log::Warning("GameData: " + std::string(field) + ": " + std::to_string(value) +
                 " is below 0; using 0");
    value = 0;
}

}  // namespace

void BringIntoRange(GameData& data) {
    AtLeastZero(data.User.Money, "User.Money");
    AtLeastZero(data.User.SessionPlayed, "User.SessionPlayed");
    // A log-out in the future would hold back offline income until that day comes.
    const LocalDateTime now = Clock::Now();
    if (data.User.LastTimeLogOut.UtcTicks() > now.UtcTicks()) {
        Log::Warning("GameData: User.LastTimeLogOut: " + data.User.LastTimeLogOut.ToIso8601() +
                     " is later than now; using " + now.ToIso8601());
        data.User.LastTimeLogOut = now;
    }
}

}  // namespace Faunel::Data
