#pragma once

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"
#include "engine/rx/Subject.h"
#include "game/items/Item.h"

namespace ItemsTest {

inline constexpr float Tolerance = 1e-4f;

// Records every value a stream told, in order.
template <class T>
struct Recorder {
    std::vector<T> Values;
    Rx::Disposable Subscription;
    void Watch(const Rx::Observable<T>& stream) {
        Subscription = stream.Subscribe([this](const T& value) { Values.push_back(value); });
    }
};

// A world driven frame by frame at 1/60 s, with helpers to build items and containers the way a
// scene does: fields are set before the component wakes up.
class World : public ::testing::Test {
protected:
    Application app;

    void Frames(int count) {
        for (int i = 0; i < count; ++i) app.Frame();
    }

    template <class T = Item>
    T* MakeItem(ItemType type, glm::vec3 position = glm::vec3(0.0f), std::string name = "Item") {
        GameObject* o = GameObject::Create(std::move(name));
        o->GetTransform()->SetPosition(position);
        T* item = o->AddComponent<T>();
        item->SetType(type);
        return item;
    }

    // `configure(component)` runs before Awake, as authored fields would.
    template <class T, class F>
    T* MakeInactiveThen(const std::string& name, F&& configure) {
        GameObject* o = GameObject::Create(name);
        o->SetActive(false);
        T* component = o->AddComponent<T>();
        configure(*component);
        o->SetActive(true);
        return component;
    }

    static Transform* MakeNode(const std::string& name, glm::vec3 position,
                               Transform* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->GetTransform()->SetPosition(position);
        return o->GetTransform();
    }
};

inline void ExpectVec(const glm::vec3& expected, const glm::vec3& actual) {
    EXPECT_NEAR(expected.x, actual.x, Tolerance);
    EXPECT_NEAR(expected.y, actual.y, Tolerance);
    EXPECT_NEAR(expected.z, actual.z, Tolerance);
}

}  // namespace ItemsTest
