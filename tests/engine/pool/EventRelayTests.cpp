/*
 * Checks the order in which a Signal runs its listeners and what happens when they change the list
 * or dispatch again from inside a call. Listeners append letters to a string or raise a counter,
 * so the result shows who ran and in what order. Identifiers returned by AddListener are the
 * handles for removal, and 0 stands for no listener.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/pool/EventRelay.h"

namespace {

using EventRelay::ListenerId;
using EventRelay::Signal;

TEST(EventRelaySignalTest, ListenersRunInTheOrderTheyWereAdded) {
    Signal signal;
    std::string calls;
    signal.AddListener([&] { calls += "a"; });
    ListenerId b = signal.AddListener([&] { calls += "b"; });
    signal.AddListener([&] { calls += "c"; });
    signal.Dispatch();
    EXPECT_EQ(calls, "abc");

    EXPECT_TRUE(signal.RemoveListener(b));
    EXPECT_FALSE(signal.RemoveListener(b));
    EXPECT_FALSE(signal.RemoveListener(0));
    signal.Dispatch();
    EXPECT_EQ(calls, "abcac");
    EXPECT_EQ(signal.ListenerCount(), 2);
}

TEST(EventRelaySignalTest, DispatchWithoutListenersDoesNothing) {
    Signal signal;
    signal.Dispatch();
    EXPECT_EQ(signal.ListenerCount(), 0);
}

TEST(EventRelaySignalTest, ChangesDuringADispatchTakeEffectSafely) {
    Signal signal;
    std::string calls;
    // The listener captures these by reference, because neither identifier is known until its
    // AddListener call has returned.
    ListenerId self = 0, later = 0;
    self = signal.AddListener([&] {
        calls += "s";
        // The closure goes on using its captures after removing itself, so the signal must keep
        // the callable alive until it returns.
        signal.RemoveListener(self);
        signal.RemoveListener(later);
        // Many additions make the list grow while it is being walked.
        for (int i = 0; i < 40; ++i) signal.AddListener([&] { calls += "n"; });
    });
    later = signal.AddListener([&] { calls += "l"; });
    signal.Dispatch();
    // The removed listener is skipped and the 40 new ones wait for the next dispatch.
    EXPECT_EQ(calls, "s");
    EXPECT_EQ(signal.ListenerCount(), 40);
    calls.clear();
    signal.Dispatch();
    EXPECT_EQ(calls, std::string(40, 'n'));
}

TEST(EventRelaySignalTest, RemoveAllDuringADispatchStopsTheRest) {
    Signal signal;
    int calls = 0;
    signal.AddListener([&] {
        ++calls;
        signal.RemoveAllListeners();
    });
    signal.AddListener([&] { ++calls; });
    signal.Dispatch();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(signal.ListenerCount(), 0);
    signal.Dispatch();
    EXPECT_EQ(calls, 1);
}

TEST(EventRelaySignalTest, NestedDispatchRunsEveryListenerAgain) {
    Signal signal;
    std::string calls;
    bool nested = false;
    signal.AddListener([&] {
        calls += "a";
        // Without this flag the listener would dispatch itself without end.
        if (!nested) {
            nested = true;
            signal.Dispatch();
        }
    });
    ListenerId b = signal.AddListener([&] { calls += "b"; });
    signal.Dispatch();
    // The outer "a" starts a full inner run, "ab", and then the outer run goes on with its own
    // "b".
    EXPECT_EQ(calls, "aabb");
    EXPECT_TRUE(signal.RemoveListener(b));
}

TEST(EventRelaySignalTest, AnEmptyListenerIsRefusedAndACopyStartsWithoutListeners) {
    Signal signal;
    Log::Capture log;
    EXPECT_EQ(signal.AddListener(nullptr), 0u);
    EXPECT_EQ(log.Lines().size(), 1u);

    int calls = 0;
    signal.AddListener([&] { ++calls; });
    // Copying takes no listeners along, so the counter moves only through the original.
    Signal copy = signal;
    copy.Dispatch();
    EXPECT_EQ(calls, 0);
    signal.Dispatch();
    EXPECT_EQ(calls, 1);
}

}  // namespace
