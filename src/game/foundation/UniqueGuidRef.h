#pragma once

#include <string>

#include "game/foundation/SmallGuid.h"

// An identifier asset: authored records and sites hold a reference to one. Code that needs a key
// uses Value.value; code that needs identity (prerequisite graphs) compares the references.
struct UniqueGuidRef {
    SmallGuid Value;
    // For designers only.
    std::string FriendlyName;

    int32_t Key() const { return Value.value; }

    template <class A>
    void Describe(A& a) {
        a("Value", Value);
        a("FriendlyName", FriendlyName);
    }
};
