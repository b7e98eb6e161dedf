/*
 * Drives the guide with two bare virtual cameras and a plain object as its arrow, without loading
 * a scene. Requests enter through RegisterFocusTarget: one becomes the active session and later
 * ones wait in the queue. A session ends by its own timer unless it carries a finished action, in
 * which case StopCurrentFocus has to release it. The tests step the application and read which
 * camera is live, what it follows and whether the arrow is active.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/VirtualCamera.h"
#include "engine/runtime/Application.h"
#include "game/camera/VirtualFocusCamera.h"
#include "game/tutorial/GuideManager.h"

// The guide's queue of camera focus requests and its arrow.
namespace {

class Guide : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* cameras = GameObject::Create("FocusCameras");
        // The object stays inactive while its cameras are attached, so the component has both
        // fields set by the time it is activated. The guide below is wired in the same way.
        cameras->SetActive(false);
        focus = cameras->AddComponent<VirtualFocusCamera>();
        focus->vCam1 =
            GameObject::Create("VCam1", cameras->GetTransform())->AddComponent<VirtualCamera>();
        focus->vCam2 =
            GameObject::Create("VCam2", cameras->GetTransform())->AddComponent<VirtualCamera>();
        cameras->SetActive(true);
        GameObject* object = GameObject::Create("Guide");
        object->SetActive(false);
        guide = object->AddComponent<GuideManager>();
        guide->virtualFocusCamera = focus;
        guide->targetIndicatorObject = GameObject::Create("Arrow");
        object->SetActive(true);
    }
    ::Transform* Point(const char* name, glm::vec3 at) {
        ::Transform* t = GameObject::Create(name)->GetTransform();
        t->SetPosition(at);
        return t;
    }
    // The target the active focus camera follows, or null when none is live.
    const ::Transform* Focused() const {
        // A camera counts as live when its object is active in the hierarchy and the component is
        // enabled; either one alone is not enough.
        for (const VirtualCamera* camera : {focus->vCam1.Get(), focus->vCam2.Get()})
            if (camera && camera->GetGameObject()->ActiveInHierarchy() && camera->Enabled())
                return camera->Follow.Get();
        return nullptr;
    }
    void Seconds(float seconds) {
        // Time is counted in frames of 1/60 s. Adding a half rounds to the nearest frame, so 0.9 s
        // gives 54 even if the product falls slightly below it.
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) app.Frame();
    }
    bool ArrowShown() const { return guide->targetIndicatorObject->ActiveSelf(); }
    static FocusEntry Entry(::Transform* target, bool arrow = false, float wait = 0.0f,
                            std::function<void()> finished = {}) {
        FocusEntry entry;
        entry.FocusTarget = target;
        entry.ShowArrowIndicator = arrow;
        entry.PreFocusWait = wait;
        entry.FocusFinishedAction = std::move(finished);
        return entry;
    }

    Application app;
    VirtualFocusCamera* focus = nullptr;
    GuideManager* guide = nullptr;
};

TEST_F(Guide, TheArrowIsHiddenOnCreationAndShownOverAPoint) {
    EXPECT_FALSE(ArrowShown());
    guide->ShowTargetIndicator(Point("Gate", {4, 0, 2}));
    EXPECT_TRUE(ArrowShown());
    EXPECT_EQ(guide->targetIndicatorObject->GetTransform()->Position(), glm::vec3(4, 0, 2));
    guide->HideTargetIndicator();
    EXPECT_FALSE(ArrowShown());
}

TEST_F(Guide, TwoRequestsAreShownOneAfterTheOther) {
    ::Transform* a = Point("A", {1, 0, 0});
    ::Transform* b = Point("B", {9, 0, 0});
    guide->RegisterFocusTarget(Entry(a, true));
    guide->RegisterFocusTarget(Entry(b));
    EXPECT_TRUE(guide->HasActiveFocusSession());
    // The active request is not counted as queued, so two registrations leave one.
    EXPECT_EQ(guide->QueuedFocusCount(), 1u);
    EXPECT_EQ(Focused(), a);
    EXPECT_TRUE(ArrowShown());
    // 1.5 s on the first, 0.5 s more, then the second.
    Seconds(1.9f);
    EXPECT_EQ(Focused(), a);
    // This carries the time from 1.9 s to 2.1 s, across the change at 2.0 s. The second request
    // then needs 2 s of its own, which the later 2.1 s covers.
    Seconds(0.2f);
    EXPECT_EQ(Focused(), b);
    EXPECT_EQ(guide->QueuedFocusCount(), 0u);
    Seconds(2.1f);
    EXPECT_FALSE(guide->HasActiveFocusSession());
    EXPECT_EQ(Focused(), nullptr) << "the view goes back to the follow camera";
    EXPECT_FALSE(ArrowShown());
}

TEST_F(Guide, ARequestWithAFinishedActionHoldsTheQueueUntilItsOwnerStopsIt) {
    ::Transform* a = Point("A", {1, 0, 0});
    ::Transform* b = Point("B", {9, 0, 0});
    int finished = 0;
    guide->RegisterFocusTarget(Entry(a, false, 1.0f, [&] { ++finished; }));
    guide->RegisterFocusTarget(Entry(b));
    Seconds(0.9f);
    EXPECT_EQ(Focused(), nullptr) << "waits before it focuses";
    Seconds(0.2f);
    EXPECT_EQ(Focused(), a);
    // Focus began at 1.0 s and the action is due 1.5 s later, at 2.5 s; the clock now stands at
    // 2.6 s.
    Seconds(1.5f);
    EXPECT_EQ(finished, 1);
    Seconds(5.0f);
    EXPECT_EQ(Focused(), a) << "held while the owner works";
    EXPECT_EQ(guide->QueuedFocusCount(), 1u);
    // Stopping starts the next request within the call, with no frame in between, and does not run
    // the finished action again.
    guide->StopCurrentFocus();
    EXPECT_EQ(Focused(), b);
    EXPECT_EQ(finished, 1);
}

}  // namespace
