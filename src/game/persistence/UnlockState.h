#pragma once

namespace Faunel::Data {

// Whether a site, slot or animal is unlocked, and what is still to pay for it. The price goes
// down as the player pays in, so a partial payment survives a restart.
struct UnlockState {
    bool Unlocked = false;
    int UnlockPrice = 0;

    template <class A>
    void Describe(A& a) {
        a("Unlocked", Unlocked);
        a("UnlockPrice", UnlockPrice);
    }
    bool operator==(const UnlockState&) const = default;
};

}  // namespace Faunel::Data
