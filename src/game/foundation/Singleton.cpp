/*
 * Keeps the reset functions in a function-local static list, built on first use, and runs them in
 * registration order.
 */
#include "game/foundation/Singleton.h"

#include <vector>

namespace {
std::vector<void (*)()>& Resets() {
    static std::vector<void (*)()> resets;
    return resets;
}
}  // namespace

void SingletonDetail::AddReset(void (*reset)()) { Resets().push_back(reset); }

void ResetAllSingletons() {
    for (void (*reset)() : Resets()) reset();
}
