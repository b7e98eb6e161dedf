/*
 * Checks who owns a cleanup action and when it runs, for single disposables, groups of them and
 * replaceable slots. DisposeLog makes disposables that append a name to a shared list, so a test
 * can assert both that an action ran and in what order. Inner scopes end a handle's or a
 * container's life at a chosen point, and the list is read before and after that point.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/rx/Disposable.h"

namespace {

using Rx::CompositeDisposable;
using Rx::Disposable;
using Rx::SerialDisposable;

// Disposables that write their name into a shared log when they run.
class DisposeLog {
public:
    Disposable Make(std::string name) {
        // The action keeps a pointer to the log, so the log has to outlive what it makes. The
        // tests declare it first, which destroys it last.
        return Disposable([this, name] { order.push_back(name); });
    }
    std::vector<std::string> order;
};

TEST(RxDisposable, RunsItsActionExactlyOnce) {
    DisposeLog log;
    {
        Disposable handle = log.Make("a");
        EXPECT_FALSE(handle.IsDisposed());
        handle.Dispose();
        EXPECT_TRUE(handle.IsDisposed());
        // Neither this second call nor the destructor at the end of the scope may run the action
        // again.
        handle.Dispose();
    }
    EXPECT_EQ(log.order, std::vector<std::string>{"a"});
}

TEST(RxDisposable, DestructionDisposes) {
    DisposeLog log;
    { Disposable handle = log.Make("a"); }
    EXPECT_EQ(log.order, std::vector<std::string>{"a"});
}

TEST(RxDisposable, MovingTransfersOwnershipAndAssignmentDisposesTheReplaced) {
    DisposeLog log;
    Disposable target = log.Make("old");
    {
        Disposable source = log.Make("new");
        // Assigning over a live handle runs the replaced action at once, so "old" is logged here.
        // The moved-from source then leaves its scope without logging "new", since target now owns
        // that action.
        target = std::move(source);
        EXPECT_EQ(log.order, std::vector<std::string>{"old"});
    }
    EXPECT_EQ(log.order, std::vector<std::string>{"old"});
    target.Dispose();
    EXPECT_EQ(log.order, (std::vector<std::string>{"old", "new"}));
}

TEST(RxDisposable, AddToHandsOwnershipToTheComposite) {
    DisposeLog log;
    CompositeDisposable group;
    Disposable handle = log.Make("a");
    handle.AddTo(group);
    log.Make("b").AddTo(group);
    // A handle that gave its action away reports itself disposed, although the action has not run
    // yet, as the empty log shows.
    EXPECT_TRUE(handle.IsDisposed());
    EXPECT_EQ(group.Count(), 2u);
    EXPECT_TRUE(log.order.empty());
    group.Dispose();
    EXPECT_EQ(log.order, (std::vector<std::string>{"a", "b"}));
}

TEST(RxCompositeDisposable, ClearDisposesButStaysUsable) {
    DisposeLog log;
    CompositeDisposable group;
    group.Add(log.Make("a"));
    group.Clear();
    EXPECT_EQ(group.Count(), 0u);
    EXPECT_FALSE(group.IsDisposed());
    group.Add(log.Make("b"));
    EXPECT_EQ(log.order, std::vector<std::string>{"a"});
    EXPECT_EQ(group.Count(), 1u);
}

TEST(RxCompositeDisposable, AddingToADisposedGroupDisposesAtOnce) {
    DisposeLog log;
    CompositeDisposable group;
    group.Dispose();
    // A disposed group keeps nothing: the item's action runs during Add, unlike after Clear, where
    // the group goes on storing items.
    group.Add(log.Make("late"));
    EXPECT_EQ(log.order, std::vector<std::string>{"late"});
    EXPECT_EQ(group.Count(), 0u);
}

TEST(RxCompositeDisposable, DestructionDisposesEveryItem) {
    DisposeLog log;
    {
        CompositeDisposable group;
        group.Add(log.Make("a"));
        group.Add(log.Make("b"));
    }
    EXPECT_EQ(log.order, (std::vector<std::string>{"a", "b"}));
}

TEST(RxCompositeDisposable, ItemThatAddsWhileBeingDisposedIsHandled) {
    DisposeLog log;
    CompositeDisposable group;
    // Clear runs this action, which adds to the same group. The new item survives that Clear and
    // stays as the single stored one.
    group.Add(Disposable([&] { group.Add(log.Make("added while clearing")); }));
    group.Clear();
    EXPECT_EQ(group.Count(), 1u);
    EXPECT_TRUE(log.order.empty());

    // The group now holds the survivor followed by this one, so Dispose runs them in that order.
    // The nested Add then meets a group already disposed, and its item runs at once instead of
    // being stored.
    group.Add(Disposable([&] { group.Add(log.Make("added while disposing")); }));
    group.Dispose();
    EXPECT_EQ(log.order,
              (std::vector<std::string>{"added while clearing", "added while disposing"}));
    EXPECT_EQ(group.Count(), 0u);
}

TEST(RxCompositeDisposable, MoveTakesTheItemsAlong) {
    DisposeLog log;
    CompositeDisposable target;
    target.Add(log.Make("target's"));
    {
        CompositeDisposable source;
        source.Add(log.Make("source's"));
        // Move assignment first disposes what target held, then takes over the source's item,
        // which therefore outlives the source.
        target = std::move(source);
        EXPECT_EQ(log.order, std::vector<std::string>{"target's"});
    }
    EXPECT_EQ(target.Count(), 1u);
    target.Dispose();
    EXPECT_EQ(log.order, (std::vector<std::string>{"target's", "source's"}));
}

TEST(RxCompositeDisposable, PerInstanceCopyStartsEmptyAndLeavesTheOriginalAlone) {
    DisposeLog log;
    PerInstance<CompositeDisposable> original;
    original->Add(log.Make("a"));
    {
        PerInstance<CompositeDisposable> copy(original);
        EXPECT_EQ(copy->Count(), 0u);
    }
    EXPECT_TRUE(log.order.empty());
    EXPECT_EQ(original->Count(), 1u);
}

TEST(RxSerialDisposable, SettingReplacesAndDisposesThePrevious) {
    DisposeLog log;
    SerialDisposable slot;
    slot.Set(log.Make("first"));
    slot.Set(log.Make("second"));
    EXPECT_EQ(log.order, std::vector<std::string>{"first"});
    EXPECT_TRUE(slot.HasDisposable());
    slot.Dispose();
    EXPECT_EQ(log.order, (std::vector<std::string>{"first", "second"}));
    EXPECT_FALSE(slot.HasDisposable());
    // Disposing the slot is final: a handle set afterwards is disposed immediately and not kept.
    slot.Set(log.Make("after dispose"));
    EXPECT_EQ(log.order, (std::vector<std::string>{"first", "second", "after dispose"}));
    EXPECT_TRUE(slot.IsDisposed());
}

TEST(RxSerialDisposable, DestructionDisposesTheCurrentOne) {
    DisposeLog log;
    {
        SerialDisposable slot;
        slot.Set(log.Make("current"));
    }
    EXPECT_EQ(log.order, std::vector<std::string>{"current"});
}

}  // namespace
