/*
 * Checks how subjects deliver values and completion, above all when handlers change the subject
 * while it is notifying them. Recorder collects what one subscriber saw, and plain string lists
 * are used where the order between subscribers matters. The first group covers Subject, which
 * forwards values to current subscribers. The second covers BehaviorSubject, which also stores the
 * latest value and replays it inside Subscribe. Several tests destroy the subject before its
 * handles, so a handle must stay usable without it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/rx/Subject.h"

namespace {

using Rx::BehaviorSubject;
using Rx::CompositeDisposable;
using Rx::Disposable;
using Rx::Subject;

// What one subscriber saw.
template <typename T>
struct Recorder {
    std::vector<T> values;
    int completions = 0;

    // Both handlers keep a pointer to this Recorder, so it must stay in place for as long as the
    // subscription can still be notified.
    Disposable SubscribeTo(const Rx::Observable<T>& source) {
        return source.Subscribe([this](const T& v) { values.push_back(v); },
                                [this] { ++completions; });
    }
};

TEST(RxSubject, DeliversOnlyValuesSentAfterSubscribing) {
    Subject<int> subject;
    subject.OnNext(1);
    Recorder<int> seen;
    Disposable subscription = seen.SubscribeTo(subject.AsObservable());
    subject.OnNext(2);
    subject.OnNext(3);
    EXPECT_EQ(seen.values, (std::vector<int>{2, 3}));
}

TEST(RxSubject, SubscribersAreToldInSubscriptionOrder) {
    Subject<int> subject;
    std::vector<std::string> order;
    Disposable a = subject.Subscribe([&](int) { order.push_back("a"); });
    Disposable b = subject.Subscribe([&](int) { order.push_back("b"); });
    Disposable c = subject.Subscribe([&](int) { order.push_back("c"); });
    b.Dispose();
    // d joins after b has left, and the expected a, c, d shows that it goes to the end and does
    // not take b's place.
    Disposable d = subject.Subscribe([&](int) { order.push_back("d"); });
    subject.OnNext(0);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "d"}));
}

TEST(RxSubject, CompletionEndsTheStreamForEveryoneIncludingLateSubscribers) {
    Subject<int> subject;
    Recorder<int> early;
    Disposable first = early.SubscribeTo(subject);
    subject.OnNext(1);
    subject.OnCompleted();
    subject.OnNext(2);
    // Values and completions after the first completion are ignored, which keeps the count at 1.
    subject.OnCompleted();
    EXPECT_EQ(early.values, std::vector<int>{1});
    EXPECT_EQ(early.completions, 1);
    EXPECT_TRUE(subject.IsCompleted());
    EXPECT_FALSE(subject.HasObservers());

    Recorder<int> late;
    Disposable second = late.SubscribeTo(subject);
    EXPECT_EQ(late.completions, 1);
    EXPECT_TRUE(late.values.empty());
    // A late subscriber is told completion inside Subscribe and gets back a handle that is already
    // disposed, because nothing is left to unsubscribe from.
    EXPECT_TRUE(second.IsDisposed());
}

TEST(RxSubject, HasObserversFollowsSubscriptions) {
    Subject<int> subject;
    EXPECT_FALSE(subject.HasObservers());
    Disposable a = subject.Subscribe([](int) {});
    Disposable b = subject.Subscribe([](int) {});
    EXPECT_TRUE(subject.HasObservers());
    a.Dispose();
    EXPECT_TRUE(subject.HasObservers());
    b.Dispose();
    EXPECT_FALSE(subject.HasObservers());
}

TEST(RxSubject, SubscriberAddedDuringANotificationWaitsForTheNextValue) {
    Subject<int> subject;
    Recorder<int> added;
    std::optional<Disposable> addedSubscription;
    Disposable adder = subject.Subscribe([&](int) {
        // The check makes the handler subscribe just once, during value 1. That value is not
        // passed to the newcomer, which starts with 2.
        if (!addedSubscription) addedSubscription.emplace(added.SubscribeTo(subject));
    });
    subject.OnNext(1);
    EXPECT_TRUE(added.values.empty());
    subject.OnNext(2);
    EXPECT_EQ(added.values, std::vector<int>{2});
}

TEST(RxSubject, SubscriberDisposedDuringANotificationIsNotToldAnyMore) {
    Subject<int> subject;
    Recorder<int> later;
    Disposable laterSubscription;
    // The disposer subscribes first, so it runs first and removes the later subscriber while value
    // 1 is still being delivered. The later one must not receive even that value. Its handle is
    // declared above so that the lambda can capture it.
    Disposable disposer = subject.Subscribe([&](int) { laterSubscription.Dispose(); });
    laterSubscription = later.SubscribeTo(subject);
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_TRUE(later.values.empty());
    EXPECT_EQ(later.completions, 0);
}

TEST(RxSubject, SubscriberMayDisposeItselfWhileBeingTold) {
    Subject<int> subject;
    Recorder<int> after;
    int selfCalls = 0;
    Disposable self;
    self = subject.Subscribe([&](int) {
        ++selfCalls;
        // The handler ends its own subscription while it is running. The subscriber after it must
        // still get value 1, so removal may not shift anyone out of the current pass.
        self.Dispose();
    });
    Disposable other = after.SubscribeTo(subject);
    subject.OnNext(1);
    subject.OnNext(2);
    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(after.values, (std::vector<int>{1, 2}));
}

TEST(RxSubject, ValueSentFromInsideANotificationIsDeliveredDepthFirst) {
    Subject<int> subject;
    std::vector<std::string> log;
    Disposable a = subject.Subscribe([&](int v) {
        log.push_back("a" + std::to_string(v));
        // The nested OnNext finishes completely before value 1 moves on to b, giving a1, a2, b2,
        // b1. A subscriber placed after the sender therefore sees the newer value first. The check
        // on 1 stops endless recursion.
        if (v == 1) subject.OnNext(2);
    });
    Disposable b = subject.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
    subject.OnNext(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a2", "b2", "b1"}));
}

TEST(RxSubject, CompletingDuringANotificationStopsTheValueThere) {
    Subject<int> subject;
    Recorder<int> second;
    // Completing from the first handler cuts the current value short: the second subscriber gets
    // completion and never sees the 1.
    Disposable first = subject.Subscribe([&](int) { subject.OnCompleted(); });
    Disposable other = second.SubscribeTo(subject);
    subject.OnNext(1);
    EXPECT_TRUE(second.values.empty());
    EXPECT_EQ(second.completions, 1);
}

TEST(RxSubject, DestroyedSubjectLeavesItsSubscriptionsSafeAndSilent) {
    Recorder<int> seen;
    Disposable subscription;
    Rx::Observable<int> view;
    {
        Subject<int> subject;
        // The view outlives the subject. Destroying the subject sends no completion, and
        // subscribing through the view afterwards gives neither a value nor a completion.
        view = subject.AsObservable();
        subscription = seen.SubscribeTo(view);
        subject.OnNext(1);
    }
    EXPECT_EQ(seen.completions, 0);
    subscription.Dispose();
    Disposable late = seen.SubscribeTo(view);
    EXPECT_EQ(seen.values, std::vector<int>{1});
    EXPECT_EQ(seen.completions, 0);
}

TEST(RxSubject, SubjectDestroyedByItsOwnSubscriberTellsNobodyElse) {
    auto subject = std::make_unique<Subject<int>>();
    Recorder<int> second;
    // The subject is destroyed while its own OnNext is still on the call stack. Delivery must stop
    // there without touching the subject again, and both handles are disposed after it has gone.
    Disposable first = subject->Subscribe([&](int) { subject.reset(); });
    Disposable other = second.SubscribeTo(*subject);
    subject->OnNext(1);
    EXPECT_EQ(subject, nullptr);
    EXPECT_TRUE(second.values.empty());
    first.Dispose();
    other.Dispose();
}

TEST(RxSubject, MovedSubjectKeepsItsSubscribers) {
    Subject<int> original;
    Recorder<int> seen;
    Disposable subscription = seen.SubscribeTo(original);
    // Subscriptions follow the move: the handle was taken from the original, yet the value sent
    // through the new object reaches it.
    Subject<int> moved = std::move(original);
    moved.OnNext(7);
    EXPECT_EQ(seen.values, std::vector<int>{7});
    EXPECT_TRUE(moved.HasObservers());
}

TEST(RxSubject, UnitStreamTakesHandlersWithoutArguments) {
    Subject<Rx::Unit> pulse;
    int count = 0;
    // A Unit stream accepts a handler with no parameter, and OnNext with or without an argument
    // counts the same.
    Disposable subscription = pulse.Subscribe([&] { ++count; });
    pulse.OnNext();
    pulse.OnNext(Rx::Unit{});
    EXPECT_EQ(count, 2);
}

TEST(RxSubject, SubscriptionsKeptInACompositeEndWithIt) {
    Subject<int> subject;
    Recorder<int> seen;
    {
        CompositeDisposable owner;
        // The temporary handle passes its ownership to the composite. Without that it would be
        // disposed at the end of this statement, and the 1 would not arrive.
        seen.SubscribeTo(subject).AddTo(owner);
        subject.OnNext(1);
    }
    subject.OnNext(2);
    EXPECT_EQ(seen.values, std::vector<int>{1});
    EXPECT_FALSE(subject.HasObservers());
}

TEST(RxBehaviorSubject, ReplaysTheLatestValueToEachNewSubscriber) {
    BehaviorSubject<int> money(100);
    Recorder<int> first;
    Disposable a = first.SubscribeTo(money);
    money.OnNext(150);
    Recorder<int> second;
    // Subscribing replays 150, the latest value, and not the initial 100, so this recorder sees
    // 150 and then 90.
    Disposable b = second.SubscribeTo(money);
    money.OnNext(90);
    EXPECT_EQ(first.values, (std::vector<int>{100, 150, 90}));
    EXPECT_EQ(second.values, (std::vector<int>{150, 90}));
    EXPECT_EQ(money.Value(), 90);
}

TEST(RxBehaviorSubject, DefaultConstructedHoldsTheDefaultValue) {
    BehaviorSubject<std::string> name;
    Recorder<std::string> seen;
    Disposable subscription = seen.SubscribeTo(name);
    EXPECT_EQ(seen.values, std::vector<std::string>{""});
}

TEST(RxBehaviorSubject, AfterCompletionTellsOnlyCompletion) {
    BehaviorSubject<int> level(3);
    level.OnCompleted();
    // After completion a new value is neither stored nor sent, so Value stays 3. The late
    // subscriber gets completion alone, without a replay of that 3.
    level.OnNext(4);
    EXPECT_EQ(level.Value(), 3);
    Recorder<int> late;
    Disposable subscription = late.SubscribeTo(level);
    EXPECT_TRUE(late.values.empty());
    EXPECT_EQ(late.completions, 1);
    EXPECT_TRUE(level.IsCompleted());
}

TEST(RxBehaviorSubject, ValueSentDuringReplayReachesTheNewSubscriberToo) {
    BehaviorSubject<int> state(1);
    Recorder<int> bystander;
    Disposable a = bystander.SubscribeTo(state);
    std::vector<int> seen;
    Disposable b = state.Subscribe([&](int v) {
        seen.push_back(v);
        // This runs during the replay, inside Subscribe and before b is assigned. The new
        // subscriber must already be registered by then to receive the 2, and it must receive it
        // once. The bystander had its own replay of 1 earlier and now gets just the 2.
        if (v == 1) state.OnNext(2);
    });
    EXPECT_EQ(seen, (std::vector<int>{1, 2}));
    EXPECT_EQ(bystander.values, (std::vector<int>{1, 2}));
    EXPECT_EQ(state.Value(), 2);
}

TEST(RxBehaviorSubject, DestroyedSubjectTellsNothingAndHandlesStaySafe) {
    Recorder<int> seen;
    Disposable subscription;
    {
        BehaviorSubject<int> state(5);
        subscription = seen.SubscribeTo(state);
    }
    // The handle is disposed after its subject has gone. The replayed 5 remains the one value
    // seen, and destruction adds no completion.
    subscription.Dispose();
    EXPECT_EQ(seen.values, std::vector<int>{5});
    EXPECT_EQ(seen.completions, 0);
}

}  // namespace
