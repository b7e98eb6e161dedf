#pragma once

#include "engine/json/JsonTraits.h"

namespace Faunel::Data {

// Whether a site, slot or animal is unlocked, and what is still to pay for it. The price goes
// down as the player pays in, so a partial payment survives a restart.
struct UnlockState {
    bool Unlocked = false;
    int UnlockPrice = 0;

    // What a later version saved in this record, written back as it was.
    Json::UnknownFields Unknown;

    UnlockState() = default;
    UnlockState(bool unlocked, int unlockPrice) : Unlocked(unlocked), UnlockPrice(unlockPrice) {}

    template <class A>
    void Describe(A& a) {
        a("Unlocked", Unlocked);
        a("UnlockPrice", UnlockPrice);
        a("unknown", Unknown);
    }
    bool operator==(const UnlockState&) const = default;
};

}  // namespace Faunel::Data
