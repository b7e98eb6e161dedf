#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/runtime/Application.h"

namespace CameraTest {

// Builds a component on an inactive object, so `configure` sets its fields before the creation
// calls run, as a scene file's fields do.
template <class T, class Configure>
T* Make(const std::string& name, Configure&& configure, Transform* parent = nullptr) {
    GameObject* object = GameObject::Create(name, parent);
    object->SetActive(false);
    T* component = object->AddComponent<T>();
    configure(*component);
    object->SetActive(true);
    return component;
}

inline Application::Options FramesOf(float seconds) {
    Application::Options options;
    options.fixedDeltaTime = seconds;
    return options;
}

}  // namespace CameraTest
