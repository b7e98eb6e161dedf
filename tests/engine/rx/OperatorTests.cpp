/*
 * Feeds values through Rx operators and checks what comes out, when completion arrives and when
 * the source is let go. A parameterised test covers the plain value-in, value-out cases from a
 * table, one row per operator or chain. The separate tests below it cover what a table row cannot
 * show: unsubscribing through a chain, state held per subscription, replay during Subscribe,
 * disposal from inside a handler, and misuse that logs a warning. HasObservers on the source
 * serves as the sign of whether a chain is still attached.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/rx/Subject.h"

namespace {

using Rx::BehaviorSubject;
using Rx::Disposable;
using Rx::Observable;
using Rx::Subject;

// One row of the table: apply builds the operator chain on the source, and input is sent value by
// value before the source completes. A new row needs a unique name made of letters, digits or
// underscores, because the name also becomes part of the test's name.
struct OperatorCase {
    std::string name;
    std::function<Observable<int>(const Observable<int>&)> apply;
    std::vector<int> input;
    std::vector<int> expected;
    // Whether the result completes before the source does.
    bool completesEarly;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const OperatorCase& c, std::ostream* out) { *out << c.name; }

class RxOperatorTable : public testing::TestWithParam<OperatorCase> {};

TEST_P(RxOperatorTable, TransformsValuesAndPassesCompletionOn) {
    const OperatorCase& c = GetParam();
    Subject<int> source;
    std::vector<int> values;
    int completions = 0;
    Disposable subscription =
        c.apply(source).Subscribe([&](int v) { values.push_back(v); }, [&] { ++completions; });
    for (int v : c.input) source.OnNext(v);
    EXPECT_EQ(values, c.expected);
    // Checked before the source completes, so an operator that ends early must already have done
    // so. After the source's own completion the count is 1 in both cases, which also shows that an
    // early finisher is not told twice.
    EXPECT_EQ(completions, c.completesEarly ? 1 : 0);
    source.OnCompleted();
    EXPECT_EQ(completions, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Rx, RxOperatorTable,
    testing::Values(OperatorCase{"WhereKeepsMatches",
                                 [](const Observable<int>& s) {
                                     return s.Where([](int v) { return v % 2 == 0; });
                                 },
                                 {1, 2, 3, 4, 6},
                                 {2, 4, 6},
                                 false},
                    OperatorCase{"SelectMaps",
                                 [](const Observable<int>& s) {
                                     return s.Select([](int v) { return v * 10; });
                                 },
                                 {1, 2, 3},
                                 {10, 20, 30},
                                 false},
                    OperatorCase{"SelectMayChangeTheType",
                                 [](const Observable<int>& s) {
                                     // Goes from int to string and back to int: 5 becomes "5!",
                                     // whose length is 2, and 500 becomes "500!", whose length is
                                     // 4.
                                     return s.Select([](int v) { return std::to_string(v) + "!"; })
                                         .Select([](const std::string& text) {
                                             return static_cast<int>(text.size());
                                         });
                                 },
                                 {5, 50, 500},
                                 {2, 3, 4},
                                 false},
                    OperatorCase{"DistinctDropsRepeatsOnly",
                                 [](const Observable<int>& s) { return s.DistinctUntilChanged(); },
                                 {1, 1, 2, 2, 2, 1, 3, 3},
                                 {1, 2, 1, 3},
                                 false},
                    OperatorCase{"SkipDropsTheFirstN",
                                 [](const Observable<int>& s) { return s.Skip(2); },
                                 {7, 8, 9, 10},
                                 {9, 10},
                                 false},
                    OperatorCase{"SkipZeroDropsNothing",
                                 [](const Observable<int>& s) { return s.Skip(0); },
                                 {7, 8},
                                 {7, 8},
                                 false},
                    OperatorCase{"FirstTakesOneThenCompletes",
                                 [](const Observable<int>& s) { return s.First(); },
                                 {4, 5, 6},
                                 {4},
                                 true},
                    OperatorCase{"FirstWithPredicate",
                                 [](const Observable<int>& s) {
                                     // 3 is the first match and ends the stream, so the 4 that
                                     // follows is dropped although it also matches.
                                     return s.First([](int v) { return v >= 3; });
                                 },
                                 {1, 2, 3, 4},
                                 {3},
                                 true},
                    OperatorCase{"FirstWithoutAValueWaits",
                                 [](const Observable<int>& s) { return s.First(); },
                                 {},
                                 {},
                                 false},
                    OperatorCase{"ChainOfThree",
                                 [](const Observable<int>& s) {
                                     // Where removes -5 and 0, integer division turns 10, 11, 25,
                                     // 29, 31 into 1, 1, 2, 2, 3, and the last step drops the
                                     // repeats. The order matters: before the division no two
                                     // neighbours are equal.
                                     return s.Where([](int v) { return v > 0; })
                                         .Select([](int v) { return v / 10; })
                                         .DistinctUntilChanged();
                                 },
                                 {10, -5, 11, 25, 29, 0, 31},
                                 {1, 2, 3},
                                 false}),
    [](const testing::TestParamInfo<OperatorCase>& info) { return info.param.name; });

TEST(RxOperators, DisposingTheEndOfAChainUnsubscribesTheSource) {
    Subject<int> source;
    std::vector<int> values;
    // Each operator here lets the value through, so the test is about the links between them:
    // disposing the last handle has to travel back up to the source. The 1 arrives as 2, and the 2
    // sent after disposal never arrives as 3.
    Disposable subscription = source.Where([](int) { return true; })
                                  .Select([](int v) { return v + 1; })
                                  .DistinctUntilChanged()
                                  .Skip(0)
                                  .Subscribe([&](int v) { values.push_back(v); });
    source.OnNext(1);
    EXPECT_TRUE(source.HasObservers());
    subscription.Dispose();
    EXPECT_FALSE(source.HasObservers());
    source.OnNext(2);
    EXPECT_EQ(values, std::vector<int>{2});
}

TEST(RxOperators, EachSubscriptionHasItsOwnOperatorState) {
    BehaviorSubject<int> source(1);
    // One chain is subscribed to twice, so its last-seen value and skip count must belong to a
    // subscription and not to the chain. The first subscriber skips the replayed 1, then gets 2
    // and 3. The second skips the replayed 2, has the repeated 2 dropped as unchanged, and gets
    // just 3. A shared skip count would already be used up by then.
    Observable<int> distinctSkipped = source.DistinctUntilChanged().Skip(1);
    std::vector<int> first;
    std::vector<int> second;
    Disposable a = distinctSkipped.Subscribe([&](int v) { first.push_back(v); });
    source.OnNext(2);
    Disposable b = distinctSkipped.Subscribe([&](int v) { second.push_back(v); });
    source.OnNext(2);
    source.OnNext(3);
    EXPECT_EQ(first, (std::vector<int>{2, 3}));
    EXPECT_EQ(second, std::vector<int>{3});
}

// Progress-gated behaviour: a threshold already reached fires at once, inside Subscribe.
TEST(RxOperators, FirstOnAReplayingSourceFiresAtOnceAndLetsGo) {
    BehaviorSubject<int> progressLevel(5);
    std::vector<int> fired;
    int completions = 0;
    Disposable subscription =
        progressLevel.First([](int level) { return level >= 3; })
            .Subscribe([&](int level) { fired.push_back(level); }, [&] { ++completions; });
    EXPECT_EQ(fired, std::vector<int>{5});
    EXPECT_EQ(completions, 1);
    // The match came from the replay, before Subscribe had returned a handle. The source must
    // still end up with no observer, even though the subscription variable is alive.
    EXPECT_FALSE(progressLevel.HasObservers());
    progressLevel.OnNext(6);
    EXPECT_EQ(fired, std::vector<int>{5});
}

TEST(RxOperators, FirstWaitsForTheThresholdThenLetsGo) {
    BehaviorSubject<int> progressLevel(1);
    std::vector<int> fired;
    Disposable subscription =
        progressLevel.First([](int level) { return level >= 3; }).Subscribe([&](int level) {
            fired.push_back(level);
        });
    progressLevel.OnNext(2);
    // 1 was replayed and 2 was sent, both below 3, so the chain stays attached. 4 then fires and
    // detaches it, and 5 goes unseen.
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(progressLevel.HasObservers());
    progressLevel.OnNext(4);
    progressLevel.OnNext(5);
    EXPECT_EQ(fired, std::vector<int>{4});
    EXPECT_FALSE(progressLevel.HasObservers());
}

TEST(RxOperators, FirstDisposedInsideItsOwnValueIsNotToldCompletion) {
    Subject<int> source;
    int completions = 0;
    // Declared before it is assigned so that the handler can capture it. This relies on a source
    // that does not replay: the handler first runs at OnNext, when the assignment is done.
    Disposable subscription;
    subscription =
        source.First().Subscribe([&](int) { subscription.Dispose(); }, [&] { ++completions; });
    source.OnNext(1);
    // First would normally send completion right after its value, but disposing inside the value
    // handler comes in between and suppresses it.
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(source.HasObservers());
}

TEST(RxOperators, AsUnitObservableCountsEachValue) {
    Subject<std::string> names;
    int pulses = 0;
    Disposable subscription =
        names.AsUnitObservable().Subscribe([&](const Rx::Unit&) { ++pulses; });
    // The same text twice still gives two pulses, since values are turned into units without being
    // compared.
    names.OnNext("a");
    names.OnNext("a");
    EXPECT_EQ(pulses, 2);
}

TEST(RxOperators, CreateRunsItsSubscribeStepPerSubscriber) {
    int subscribed = 0;
    int disposed = 0;
    // The step runs anew for each Subscribe and emits the running count, so the first subscriber
    // gets 1 and the second gets 2, negated to -2 by Select. Both value and completion are sent
    // before the step returns its Disposable, so that cleanup has to be kept and run even for a
    // stream that has already ended.
    Observable<int> counted = Observable<int>::Create([&](Rx::Observer<int> observer) {
        ++subscribed;
        observer.OnNext(subscribed);
        observer.OnCompleted();
        return Disposable([&] { ++disposed; });
    });
    std::vector<int> values;
    Disposable a = counted.Subscribe([&](int v) { values.push_back(v); });
    Disposable b =
        counted.Select([](int v) { return -v; }).Subscribe([&](int v) { values.push_back(v); });
    EXPECT_EQ(values, (std::vector<int>{1, -2}));
    a.Dispose();
    b.Dispose();
    // One cleanup per subscription, and not a second one for having both completed and been
    // disposed.
    EXPECT_EQ(disposed, 2);
}

TEST(RxOperators, EmptyHandleWarnsAndGivesADeadSubscription) {
    Log::Capture capture;
    Observable<int> nothing;
    EXPECT_FALSE(nothing.IsValid());
    // Operators can be chained on an empty handle. The problem shows at the end as a logged
    // warning and a subscription that is already disposed.
    Disposable subscription = nothing.Where([](int) { return true; }).Subscribe([](int) {});
    EXPECT_TRUE(subscription.IsDisposed());
    EXPECT_TRUE(capture.Contains("empty observable"));
}

TEST(RxOperators, NegativeSkipWarnsAndSkipsNone) {
    Log::Capture capture;
    Subject<int> source;
    std::vector<int> values;
    Disposable subscription = source.Skip(-3).Subscribe([&](int v) { values.push_back(v); });
    source.OnNext(1);
    EXPECT_EQ(values, std::vector<int>{1});
    // A negative count is treated as 0 and logs exactly one line. The capture is created before
    // Skip is called so that it catches it.
    EXPECT_EQ(capture.Lines().size(), 1u);
}

}  // namespace
