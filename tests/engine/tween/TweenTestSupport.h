/*
 * Gives tween tests a world, a current manager and an event list, rebuilt for each test. Time
 * moves only when a test calls Frame or Run, so results do not depend on a clock.
 */
#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"

// A world to make objects in and a manager driven by hand, one frame per call.
class TweenFixture : public ::testing::Test {
protected:
    // Members are built before this body and destroyed after the destructor's body, so the
    // installed pointer never refers to a dead manager.
    TweenFixture() { TweenManager::Install(&manager); }
    ~TweenFixture() override { TweenManager::Install(nullptr); }

    void Frame(float delta) { manager.Advance(delta, delta); }
    // Frames of `delta` until `seconds` have passed.
    void Run(float seconds, float delta) {
        // The half step absorbs rounding in t: Run(0.75, 0.25) gives exactly three frames.
        for (float t = 0.0f; t + delta * 0.5f < seconds; t += delta) Frame(delta);
    }
    Transform* NewTransform(glm::vec3 position = glm::vec3(0.0f), const char* name = "node") {
        Transform* t = GameObject::Create(name)->GetTransform();
        t->SetPosition(position);
        return t;
    }
    void Destroy(Object* object) {
        Object::Destroy(object);
        // Destruction is deferred until the flush, so the object is gone before the next frame.
        world.FlushDestroyed();
    }

    World world;
    TweenManager manager;
    std::vector<std::string> events;
};

inline void ExpectVec3Near(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
