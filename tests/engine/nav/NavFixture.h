#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/glm.hpp>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavSurface.h"
#include "engine/nav/NavVolumes.h"
#include "engine/runtime/Application.h"

namespace NavTest {

// A scene of boxes and agents on one surface, stepped by whole 1/60 s frames.
class Scene : public ::testing::Test {
protected:
    Application app;
    NavSurface* surface = nullptr;

    void SetUp() override {
        surface = GameObject::Create("Surface")->AddComponent<NavSurface>();
        surface->BuildSettings.BuildThreads = 2;
    }

    template <class T>
    T* Box(const char* name, const glm::vec3& center, const glm::vec3& size,
           float yawDegrees = 0.0f) {
        GameObject* object = GameObject::Create(name);
        object->GetTransform()->SetPosition(center);
        object->GetTransform()->SetEulerAngles({0.0f, yawDegrees, 0.0f});
        T* volume = object->AddComponent<T>();
        volume->Size = size;
        return volume;
    }
    // Ground whose top face lies at y = 0.
    NavFloor* Ground(float sizeX, float sizeZ, const glm::vec3& center = {0.0f, 0.0f, 0.0f}) {
        return Box<NavFloor>("Ground", center + glm::vec3(0.0f, -0.5f, 0.0f), {sizeX, 1.0f, sizeZ});
    }
    // A 2 m tall obstacle standing on y = 0.
    NavObstacle* Wall(const glm::vec3& footCenter, float sizeX, float sizeZ,
                      float yawDegrees = 0.0f) {
        return Box<NavObstacle>("Wall", footCenter + glm::vec3(0.0f, 1.0f, 0.0f),
                                {sizeX, 2.0f, sizeZ}, yawDegrees);
    }
    NavAgent* Agent(const glm::vec3& at, const std::string& name = "Agent") {
        GameObject* object = GameObject::Create(name);
        object->GetTransform()->SetPosition(at);
        return object->AddComponent<NavAgent>();
    }

    // The game's own arrival test for a figure.
    static bool Reached(const NavAgent* agent) {
        return !agent->PathPending() && agent->RemainingDistance() <= agent->StoppingDistance();
    }

    // Frames until `done` holds (checked after each frame) or `maxFrames` ran; `each` sees
    // every frame. Returns the frames run.
    int RunUntil(const std::function<bool()>& done, int maxFrames,
                 const std::function<void()>& each = nullptr) {
        for (int frame = 1; frame <= maxFrames; ++frame) {
            app.Frame();
            if (each) each();
            if (done()) return frame;
        }
        return maxFrames + 1;
    }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) app.Frame();
    }

    static float Distance2D(const glm::vec3& a, const glm::vec3& b) {
        return std::hypot(a.x - b.x, a.z - b.z);
    }
    static glm::vec3 PositionOf(const NavAgent* agent) { return agent->GetTransform()->Position(); }
};

}  // namespace NavTest
