#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/EnabledList.h"

namespace {

struct Member {
    EnabledList<Member>::Slot slot;
};
using List = EnabledList<Member>;

bool Listed(const Member& m) {
    const auto& items = List::Items();
    return std::count(items.begin(), items.end(), &m) == 1;
}

TEST(EnabledList, MembersEnterOnceAndLeaveFromAnyPlaceLeavingTheOthersFindable) {
    Member a, b, c, d;
    for (Member* m : {&a, &b, &c, &d}) List::Add(m, m->slot);
    List::Add(&b, b.slot);  // already in: no second entry
    EXPECT_EQ(List::Items().size(), 4u);

    List::Remove(b.slot);  // from the middle: the last takes its place
    List::Remove(b.slot);  // already out: nothing
    EXPECT_EQ(List::Items().size(), 3u);
    EXPECT_FALSE(Listed(b));
    EXPECT_TRUE(Listed(a) && Listed(c) && Listed(d));
    // The moved member still knows where it stands, so it can leave too.
    List::Remove(d.slot);
    List::Remove(a.slot);
    ASSERT_EQ(List::Items().size(), 1u);
    EXPECT_EQ(List::Items()[0], &c);

    // A copy starts outside the list even when its original is in it.
    Member copy = c;
    EXPECT_FALSE(copy.slot.InList());
    EXPECT_TRUE(c.slot.InList());
    List::Remove(c.slot);
    EXPECT_TRUE(List::Items().empty());
}

}  // namespace
