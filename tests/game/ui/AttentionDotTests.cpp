/*
 * Feeds a dot from hand-driven streams: a bool sets whether it shows, a unit signal shows it, and
 * the end of the stream destroys it. Initialize may be called again, and from then on the newer
 * stream alone has effect.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/rx/Subject.h"
#include "game/ui/AttentionDot.h"

namespace {

// A dot whose graphics are its one child.
class Dot : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* object = GameObject::Create("AttentionDot");
        GameObject::Create("Graphics", object->GetTransform());
        dot = object->AddComponent<AttentionDot>();
    }

    Application app;
    // Held as a Ref because a finished stream destroys the dot, and the tests then check for null.
    Ref<AttentionDot> dot;
};

TEST_F(Dot, AStateStreamShowsAndHidesItAndItsEndTakesTheDotAway) {
    EXPECT_FALSE(dot->IsShown()) << "hidden from the start";
    Rx::BehaviorSubject<bool> state(true);
    dot->Initialize(state.AsObservable());
    EXPECT_TRUE(dot->IsShown()) << "a replayed value counts";
    state.OnNext(false);
    EXPECT_FALSE(dot->IsShown());
    state.OnCompleted();
    app.Frame();
    EXPECT_FALSE(dot.Get());
}

TEST_F(Dot, ASignalShowsItAndANewStreamReplacesTheOld) {
    Rx::Subject<Rx::Unit> first;
    dot->Initialize(first.AsObservable());
    EXPECT_FALSE(dot->IsShown());
    first.OnNext(Rx::Unit{});
    EXPECT_TRUE(dot->IsShown());

    Rx::Subject<bool> second;
    dot->Initialize(second.AsObservable());
    second.OnNext(false);
    EXPECT_FALSE(dot->IsShown());
    // Were the old stream still followed, the signal would show the dot and the completion would
    // destroy it, so both are tried.
    first.OnNext(Rx::Unit{});
    first.OnCompleted();
    app.Frame();
    ASSERT_TRUE(dot.Get()) << "the old stream is no longer followed";
    EXPECT_FALSE(dot->IsShown());

    // The subscription has to end with the dot; otherwise the value sent afterwards would reach a
    // destroyed component.
    Object::Destroy(dot->GetGameObject());
    app.Frame();
    second.OnNext(true);  // nobody listens any more
}

}  // namespace
