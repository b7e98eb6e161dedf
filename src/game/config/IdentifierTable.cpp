/*
 * Stores identifiers in one vector, with two hash maps, by name and by value, that hold positions
 * in it. Add tests both maps before it writes to either, so a refused identifier leaves the table
 * unchanged.
 */
#include "game/config/IdentifierTable.h"

bool IdentifierTable::Add(const std::string& name, int32_t value, std::string* reason) {
    auto refuse = [&](std::string why) {
        if (reason) *reason = std::move(why);
        return false;
    };
    if (name.empty()) return refuse("an identifier needs a name");
    if (value == 0) return refuse("value 0 is the empty identifier");
    if (byName.contains(name)) return refuse("the name '" + name + "' is already taken");
    if (auto found = byValue.find(value); found != byValue.end())
        return refuse("the value " + std::to_string(value) + " is already taken by '" +
                      identifiers[found->second].FriendlyName + "'");
    UniqueGuidRef id;
    id.Value = SmallGuid(value);
    id.FriendlyName = name;
    // Both maps take the size before push_back, which is the position the new entry is about to
    // get: 0 for the first identifier, 1 for the second.
    byName.emplace(name, identifiers.size());
    byValue.emplace(value, identifiers.size());
    identifiers.push_back(std::move(id));
    return true;
}

// The pointer goes into the vector, so a later successful Add may invalidate it.
const UniqueGuidRef* IdentifierTable::Find(std::string_view name) const {
    auto found = byName.find(name);
    return found == byName.end() ? nullptr : &identifiers[found->second];
}

const UniqueGuidRef* IdentifierTable::FindByValue(int32_t value) const {
    auto found = byValue.find(value);
    return found == byValue.end() ? nullptr : &identifiers[found->second];
}

std::string_view IdentifierTable::NameOf(int32_t value) const {
    const UniqueGuidRef* id = FindByValue(value);
    return id ? std::string_view(id->FriendlyName) : std::string_view();
}
