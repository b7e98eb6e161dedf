/*
 * Publishes typed messages through a broker and checks which receivers see them. Receive picks a
 * stream by message type, Subscribe attaches handlers to it, and Publish reaches those attached at
 * that moment. The later tests cover the two ways a broker can end, which differ in whether
 * receivers are told of completion.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/rx/MessageBroker.h"

namespace {

using Rx::Disposable;
using Rx::MessageBroker;

struct EnclosureEvent {
    int enclosure;
};
struct OtherEvent {
    std::string text;
};

TEST(RxMessageBroker, DeliversEachMessageToReceiversOfItsTypeOnly) {
    MessageBroker broker;
    std::vector<int> enclosures;
    std::vector<std::string> texts;
    Disposable a = broker.Receive<EnclosureEvent>().Subscribe(
        [&](const EnclosureEvent& e) { enclosures.push_back(e.enclosure); });
    // The factor of 100 tells the two receivers apart: publishing 3 must give 3 and then 300, in
    // subscription order.
    Disposable b = broker.Receive<EnclosureEvent>().Subscribe(
        [&](const EnclosureEvent& e) { enclosures.push_back(e.enclosure * 100); });
    Disposable c = broker.Receive<OtherEvent>().Subscribe(
        [&](const OtherEvent& e) { texts.push_back(e.text); });
    broker.Publish(EnclosureEvent{3});
    broker.Publish(OtherEvent{"hi"});
    EXPECT_EQ(enclosures, (std::vector<int>{3, 300}));
    EXPECT_EQ(texts, std::vector<std::string>{"hi"});
}

TEST(RxMessageBroker, MessagesAreNotKeptForLaterReceivers) {
    MessageBroker broker;
    broker.Publish(EnclosureEvent{1});
    std::vector<int> seen;
    Disposable subscription = broker.Receive<EnclosureEvent>().Subscribe(
        [&](const EnclosureEvent& e) { seen.push_back(e.enclosure); });
    broker.Publish(EnclosureEvent{2});
    EXPECT_EQ(seen, std::vector<int>{2});
}

TEST(RxMessageBroker, DisposeCompletesReceiversAndIgnoresLaterUse) {
    MessageBroker broker;
    int values = 0;
    int completions = 0;
    Disposable subscription = broker.Receive<EnclosureEvent>().Subscribe(
        [&](const EnclosureEvent&) { ++values; }, [&] { ++completions; });
    broker.Dispose();
    EXPECT_EQ(completions, 1);
    broker.Publish(EnclosureEvent{1});
    // Subscribing after Dispose completes at once, so completions goes from 1 to 2. Neither the
    // publish above nor this subscription delivers a value.
    Disposable late = broker.Receive<EnclosureEvent>().Subscribe(
        [&](const EnclosureEvent&) { ++values; }, [&] { ++completions; });
    EXPECT_EQ(values, 0);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(broker.IsDisposed());
}

TEST(RxMessageBroker, DestroyedBrokerLeavesSubscriptionsSafeAndSilent) {
    int completions = 0;
    Disposable subscription;
    {
        MessageBroker broker;
        // The handle lives outside the broker's scope, so it is disposed after the broker has
        // gone. Destruction, unlike Dispose, sends no completion, and the count stays 0.
        subscription = broker.Receive<EnclosureEvent>().Subscribe([](const EnclosureEvent&) {},
                                                                  [&] { ++completions; });
    }
    subscription.Dispose();
    EXPECT_EQ(completions, 0);
}

}  // namespace
