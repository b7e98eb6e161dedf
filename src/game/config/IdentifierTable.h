#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/foundation/UniqueGuidRef.h"

// The identifier assets of the game, by name. Records, scenes and the progress table name an
// identifier and receive a copy of it; because a name and a value are each taken once, two
// copies are the same identifier exactly when their values are equal.
class IdentifierTable {
public:
    // Adds `name` with `value`; false, with the reason in `reason`, when the name or the value is
    // already taken or the value is 0 (the empty identifier).
    bool Add(const std::string& name, int32_t value, std::string* reason = nullptr);

    // nullptr when there is no such identifier.
    const UniqueGuidRef* Find(std::string_view name) const;
    const UniqueGuidRef* FindByValue(int32_t value) const;
    // The identifier's name, or empty.
    std::string_view NameOf(int32_t value) const;

    size_t Count() const { return identifiers.size(); }
    // In the order they were added.
    const std::vector<UniqueGuidRef>& All() const { return identifiers; }

private:
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::vector<UniqueGuidRef> identifiers;
    std::unordered_map<std::string, size_t, NameHash, std::equal_to<>> byName;
    std::unordered_map<int32_t, size_t> byValue;
};
