/*
 * Plays UITweener and UITweenPlayer on elements built here and checks where position, alpha and
 * scale stand as time passes. NewTweener builds an element with given steps, Record runs frames
 * and samples the element after each, and EndsAt finds when a value came to rest. Listen notes the
 * times of a finish signal, so a test can tell how often, when and in which direction a play
 * ended. Times are compared within one frame. TweenPlayerTest plays several such tweeners as a
 * group.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIComponents.h"
#include "game/ui/UITweenPlayer.h"
#include "game/ui/UITweener.h"
#include "support/FieldSetter.h"

namespace {

using ANIM = UITweener::ANIM;

// Not zero, so a move that left out the origin would end in the wrong place.
const glm::vec3 Origin{10.0f, 20.0f, 0.0f};

class TweenerTest : public ::testing::Test {
protected:
    // A panel element whose tweener moves, fades and scales it: the slide in from the left over
    // 0.3 s, the fade from 0.2 s to 0.7 s, the pop from 0.3 s to 0.5 s.
    UITweener* NewTweener(const char* name, std::vector<UITweener::AnimUISetup> steps,
                          bool active = true) {
        GameObject* object = UIComponents::CreateElement(name, nullptr)->GetGameObject();
        // Switched off before the tweener is added, so a test can set AutoPlay first and let the
        // later SetActive(true) start the play.
        object->SetActive(active);
        auto* group = object->AddComponent<CanvasGroup>();
        auto* tweener = object->AddComponent<UITweener>();
        tweener->Root = group;
        tweener->Anims = std::move(steps);
        SetField(*tweener, "originPos", Origin);
        return tweener;
    }
    // The numbers of a step are its delay, duration, start value and end value; for a move, the
    // values are distances from the origin. The play lasts until the latest end: 0 + 0.3, 0.2 +
    // 0.5 and 0.3 + 0.2 give 0.7 s.
    static std::vector<UITweener::AnimUISetup> PanelSteps() {
        return {{ANIM::MOVE_LEFT, 0.0f, 0.3f, 100.0f, 0.0f},
                {ANIM::FADE, 0.2f, 0.5f, 0.0f, 1.0f},
                {ANIM::SCALE, 0.3f, 0.2f, 0.5f, 1.0f}};
    }
    struct Sample {
        double t;
        glm::vec3 position;
        float alpha;
        float scale;
    };
    std::vector<Sample> Record(UITweener* tweener, double seconds) {
        std::vector<Sample> samples;
        const double start = Time::Seconds();
        const ::Transform* node = tweener->Root->GetTransform();
        // The half frame taken off keeps rounding from adding a frame when `seconds` is a whole
        // number of them. Sampling begins after the first frame, so a play's starting values are
        // checked separately.
        while (Time::Seconds() - start < seconds - frame * 0.5) {
            app.Frame();
            samples.push_back({Time::Seconds() - start, node->LocalPosition(),
                               tweener->Root->Alpha(), node->LocalScale().x});
        }
        return samples;
    }
    // The time from which `done` holds for good, checking that it did not hold before.
    template <class Done>
    double EndsAt(const std::vector<Sample>& samples, Done done) {
        // A sample that fails clears the time, so the result is the start of the last unbroken
        // run. With no, yes, no, yes, yes at 0.1 to 0.5 s it is 0.4. If the last sample fails, or
        // there are none, it is -1.
        double at = -1.0;
        for (const Sample& s : samples)
            if (!done(s))
                at = -1.0;
            else if (at < 0.0)
                at = s.t;
        return at;
    }
    // Counts and times the finishes of `tweener`.
    void Listen(EventRelay::Signal& signal, std::vector<double>& times) {
        signal.AddListener([&times] { times.push_back(Time::Seconds()); });
    }

    Application app;
    const double frame = app.FixedDeltaTime();
};

TEST_F(TweenerTest, ForwardsEachStepRunsInItsOwnTimeAndEndsAtItsEndValue) {
    UITweener* tweener = NewTweener("Panel", PanelSteps());
    std::vector<double> finishes;
    Listen(tweener->OnForwardFinish, finishes);
    EXPECT_FLOAT_EQ(tweener->MaxDuration(), 0.7f);

    // AnimIn applies the start values before it returns, those of the delayed steps too, so the
    // fade and the pop do not show their end values while they wait.
    tweener->AnimIn();
    const ::Transform* node = tweener->Root->GetTransform();
    EXPECT_EQ(node->LocalPosition(), Origin + glm::vec3(-100.0f, 0.0f, 0.0f));
    EXPECT_EQ(tweener->Root->Alpha(), 0.0f);
    EXPECT_EQ(node->LocalScale(), glm::vec3(0.5f));
    const double start = Time::Seconds();

    const auto samples = Record(tweener, 1.0);
    EXPECT_NEAR(EndsAt(samples, [](const Sample& s) { return s.position == Origin; }), 0.3, frame);
    EXPECT_NEAR(EndsAt(samples, [](const Sample& s) { return s.scale == 1.0f; }), 0.5, frame);
    EXPECT_NEAR(EndsAt(samples, [](const Sample& s) { return s.alpha == 1.0f; }), 0.7, frame);
    // The delays show as values standing still, until 0.2 s for the fade and 0.3 s for the pop,
    // less one frame of tolerance. The slide has no delay and must already have left its start.
    for (const Sample& s : samples) {
        if (s.t < 0.2 - frame) {
            EXPECT_EQ(s.alpha, 0.0f) << "faded before its delay, " << s.t;
        }
        if (s.t < 0.3 - frame) {
            EXPECT_EQ(s.scale, 0.5f) << "popped before its delay, " << s.t;
        }
        if (s.t > 0.05 && s.t < 0.25) {
            EXPECT_GT(s.position.x, Origin.x - 100.0f) << s.t;
        }
    }
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_NEAR(finishes[0] - start, 0.7, frame);
}

// The delays are not mirrored: going backwards, the slide still ends at 0.3 s, the pop at 0.5 s
// and the fade at 0.7 s. Only the start and end values change places.
TEST_F(TweenerTest, BackwardsEachStepRunsFromItsEndValueToItsStartValue) {
    UITweener* tweener = NewTweener("Panel", PanelSteps());
    std::vector<double> finishes, wrongWay;
    Listen(tweener->OnReserveFinish, finishes);
    Listen(tweener->OnForwardFinish, wrongWay);

    tweener->AnimOut();
    const ::Transform* node = tweener->Root->GetTransform();
    EXPECT_EQ(node->LocalPosition(), Origin);
    EXPECT_EQ(tweener->Root->Alpha(), 1.0f);
    const double start = Time::Seconds();

    const glm::vec3 left = Origin + glm::vec3(-100.0f, 0.0f, 0.0f);
    const auto samples = Record(tweener, 1.0);
    EXPECT_NEAR(EndsAt(samples, [&](const Sample& s) { return s.position == left; }), 0.3, frame);
    EXPECT_NEAR(EndsAt(samples, [](const Sample& s) { return s.scale == 0.5f; }), 0.5, frame);
    EXPECT_NEAR(EndsAt(samples, [](const Sample& s) { return s.alpha == 0.0f; }), 0.7, frame);
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_NEAR(finishes[0] - start, 0.7, frame);
    EXPECT_TRUE(wrongWay.empty());
}

// The four directions, and the values Reset and Complete put Root at.
TEST_F(TweenerTest, MovesGoTheirWayFromTheOriginAndResetAndCompleteSetTheEnds) {
    struct Case {
        ANIM anim;
        glm::vec3 direction;
    };
    for (const Case& c : {Case{ANIM::MOVE_LEFT, {-1, 0, 0}}, Case{ANIM::MOVE_RIGHT, {1, 0, 0}},
                          Case{ANIM::MOVE_UP, {0, 1, 0}}, Case{ANIM::MOVE_DOWN, {0, -1, 0}}}) {
        UITweener* tweener = NewTweener("Moving", {{c.anim, 0.0f, 0.2f, 30.0f, 5.0f}});
        const ::Transform* node = tweener->Root->GetTransform();
        tweener->Reset();
        EXPECT_EQ(node->LocalPosition(), Origin + c.direction * 30.0f) << int(c.anim);
        tweener->Complete();
        EXPECT_EQ(node->LocalPosition(), Origin + c.direction * 5.0f) << int(c.anim);
        tweener->AnimIn();
        app.RunFor(0.1);
        // The dot product gives the distance along the case's own direction, so one check serves
        // the four. For MOVE_DOWN, an offset of (0, -15, 0) with (0, -1, 0) gives 15, between 5
        // and 30.
        const float travelled = glm::dot(node->LocalPosition() - Origin, c.direction);
        EXPECT_LT(travelled, 30.0f) << int(c.anim);
        EXPECT_GT(travelled, 5.0f) << int(c.anim);
    }
}

TEST_F(TweenerTest, WithoutStepsTheFinishComesAtOnce) {
    UITweener* tweener = NewTweener("Empty", {});
    std::vector<double> forward, backward;
    Listen(tweener->OnForwardFinish, forward);
    Listen(tweener->OnReserveFinish, backward);
    tweener->AnimIn();
    EXPECT_EQ(forward.size(), 1u);
    tweener->AnimOut();
    EXPECT_EQ(backward.size(), 1u);
    // Time passes to show that no second finish follows the one sent from within each call.
    app.RunFor(0.5);
    EXPECT_EQ(forward.size() + backward.size(), 2u);
}

// The exit fades out, switching the element off as it ends; the finish still comes, after the
// longest step.
TEST_F(TweenerTest, HideInFinishSwitchesTheObjectOffAsAStepEnds) {
    UITweener* tweener = NewTweener(
        "Toast", {{ANIM::FADE, 0.0f, 0.3f, 0.0f, 1.0f}, {ANIM::SCALE, 0.2f, 0.4f, 0.5f, 1.0f}});
    tweener->HideInFinish = true;
    std::vector<double> finishes;
    Listen(tweener->OnReserveFinish, finishes);
    tweener->AnimOut();
    GameObject* object = tweener->GetGameObject();
    // The fade ends at 0.3 s. The waits stop one and a half frames before that and half a frame
    // after it, which pins down the switch-off. The scale step runs until 0.2 + 0.4 = 0.6 s, so it
    // has to go on while the object is off.
    app.RunFor(0.3 - frame * 1.5);
    EXPECT_TRUE(object->ActiveSelf());
    app.RunFor(frame * 2);
    EXPECT_FALSE(object->ActiveSelf());
    EXPECT_EQ(tweener->Root->Alpha(), 0.0f);
    app.RunFor(0.4);
    EXPECT_EQ(finishes.size(), 1u);
    EXPECT_EQ(tweener->Root->GetTransform()->LocalScale(), glm::vec3(0.5f));
}

// An exit asked for before the entrance is over replaces it: no step of the entrance starts
// late, and only the exit's finish comes.
TEST_F(TweenerTest, PlayingTheOtherWayMidwayReplacesThePlay) {
    UITweener* tweener = NewTweener("Panel", PanelSteps());
    std::vector<double> forward, backward;
    Listen(tweener->OnForwardFinish, forward);
    Listen(tweener->OnReserveFinish, backward);
    tweener->AnimIn();
    // At 0.1 s the entrance's fade and pop are still waiting out their delays of 0.2 and 0.3 s.
    // Left pending, they would pull alpha and scale towards 1 during the exit.
    app.RunFor(0.1);
    tweener->AnimOut();
    app.RunFor(1.0);
    EXPECT_TRUE(forward.empty());
    EXPECT_EQ(backward.size(), 1u);
    EXPECT_EQ(tweener->Root->Alpha(), 0.0f);
    EXPECT_EQ(tweener->Root->GetTransform()->LocalScale(), glm::vec3(0.5f));
}

// A popup that closes itself once it has come in.
TEST_F(TweenerTest, AFinishListenerMayPlayTheOtherWay) {
    UITweener* tweener = NewTweener("Popup", PanelSteps());
    std::vector<double> backward;
    Listen(tweener->OnReserveFinish, backward);
    // The exit starts inside the entrance's finish signal, at 0.7 s. At 0.8 s its fade is still
    // waiting out the 0.2 s delay, at 1.0 s the fade is 0.1 s into its 0.5 s, and by 1.6 s the
    // exit, due at 1.4 s, is over.
    tweener->OnForwardFinish.AddListener([tweener] { tweener->AnimOut(); });
    tweener->AnimIn();
    app.RunFor(0.8);
    EXPECT_EQ(tweener->Root->Alpha(), 1.0f) << "the exit starts from the end values";
    app.RunFor(0.2);
    EXPECT_GT(tweener->Root->Alpha(), 0.0f);
    EXPECT_LT(tweener->Root->Alpha(), 1.0f) << "the exit is playing";
    app.RunFor(0.6);
    EXPECT_EQ(backward.size(), 1u);
    EXPECT_EQ(tweener->Root->Alpha(), 0.0f);
}

TEST_F(TweenerTest, AutoPlayStartsFromTheStartValuesWhenSwitchedOn) {
    UITweener* tweener = NewTweener("Banner", PanelSteps(), false);
    // AutoPlay is set while the object is off, since switching on is what starts the play. The
    // start values are in place when SetActive returns, before any frame.
    tweener->AutoPlay = true;
    tweener->GetGameObject()->SetActive(true);
    EXPECT_EQ(tweener->Root->Alpha(), 0.0f);
    EXPECT_EQ(tweener->Root->GetTransform()->LocalScale(), glm::vec3(0.5f));
    app.RunFor(0.8);
    EXPECT_EQ(tweener->Root->Alpha(), 1.0f);
    EXPECT_EQ(tweener->Root->GetTransform()->LocalPosition(), Origin);
}

class TweenPlayerTest : public TweenerTest {
protected:
    // The base fixture's app exists by now, so objects can be created here. The list includes a
    // null and a switched-off tweener, which the player has to pass over. An alpha of 0.25 is
    // neither end of that tweener's fade, so playing it would show.
    TweenPlayerTest() {
        player = GameObject::Create("Player")->AddComponent<UITweenPlayer>();
        short_ = NewTweener("Short", {{ANIM::FADE, 0.0f, 0.5f, 0.0f, 1.0f}});
        long_ = NewTweener("Long", {{ANIM::SCALE, 0.3f, 0.5f, 0.0f, 1.0f}});
        off = NewTweener("Off", {{ANIM::FADE, 0.0f, 0.2f, 0.0f, 1.0f}}, false);
        off->Root->SetAlpha(0.25f);
        player->ListTween = {short_, nullptr, long_, off};
    }
    UITweenPlayer* player = nullptr;
    UITweener* short_ = nullptr;
    UITweener* long_ = nullptr;
    UITweener* off = nullptr;
};

TEST_F(TweenPlayerTest, PlaysItsSwitchedOnTweenersTogetherAndFinishesWithTheLongest) {
    std::vector<double> forward, backward;
    Listen(player->OnForwardFinish, forward);
    Listen(player->OnReserveFinish, backward);
    // The longest tweener waits 0.3 s and runs 0.5 s, which gives 0.8 s.
    EXPECT_FLOAT_EQ(player->MaxDuration(), 0.8f);

    player->PlayForward();
    EXPECT_EQ(short_->Root->Alpha(), 0.0f);
    EXPECT_EQ(long_->Root->GetTransform()->LocalScale(), glm::vec3(0.0f));
    const double start = Time::Seconds();
    app.RunFor(1.0);
    EXPECT_EQ(short_->Root->Alpha(), 1.0f);
    EXPECT_EQ(long_->Root->GetTransform()->LocalScale(), glm::vec3(1.0f));
    EXPECT_EQ(off->Root->Alpha(), 0.25f) << "a tweener switched off is left alone";
    ASSERT_EQ(forward.size(), 1u);
    EXPECT_NEAR(forward[0] - start, 0.8, frame);

    player->PlayReserve();
    EXPECT_EQ(short_->Root->Alpha(), 1.0f);
    const double back = Time::Seconds();
    app.RunFor(1.0);
    EXPECT_EQ(short_->Root->Alpha(), 0.0f);
    EXPECT_EQ(long_->Root->GetTransform()->LocalScale(), glm::vec3(0.0f));
    ASSERT_EQ(backward.size(), 1u);
    EXPECT_NEAR(backward[0] - back, 0.8, frame);
    EXPECT_EQ(forward.size(), 1u);
}

TEST_F(TweenPlayerTest, AReverseMidwayCancelsTheForwardFinish) {
    std::vector<double> forward, backward;
    Listen(player->OnForwardFinish, forward);
    Listen(player->OnReserveFinish, backward);
    player->PlayForward();
    // The forward finish is due at 0.8 s, so it is still pending here and would fall inside the
    // next second if the reverse left it standing.
    app.RunFor(0.4);
    player->PlayReserve();
    app.RunFor(1.0);
    EXPECT_TRUE(forward.empty());
    EXPECT_EQ(backward.size(), 1u);
}

TEST_F(TweenPlayerTest, WithNoTweenersTheFinishComesAtOnceAndAutoPlayPlaysWhenSwitchedOn) {
    GameObject* object = GameObject::Create("Bare");
    object->SetActive(false);
    auto* bare = object->AddComponent<UITweenPlayer>();
    std::vector<double> forward, backward;
    Listen(bare->OnForwardFinish, forward);
    Listen(bare->OnReserveFinish, backward);
    // Played while the object is switched off: with nothing to wait for, the finish is sent within
    // the call.
    bare->PlayReserve();
    EXPECT_EQ(backward.size(), 1u);
    bare->AutoPlay = true;
    object->SetActive(true);
    EXPECT_EQ(forward.size(), 1u);

    // The player was created switched on, so it is turned off first to make the next
    // SetActive(true) a real change.
    player->GetGameObject()->SetActive(false);
    player->AutoPlay = true;
    player->GetGameObject()->SetActive(true);
    EXPECT_EQ(short_->Root->Alpha(), 0.0f);
    app.RunFor(1.0);
    EXPECT_EQ(short_->Root->Alpha(), 1.0f);
}

}  // namespace
