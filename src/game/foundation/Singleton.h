#pragma once

#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace SingletonDetail {
template <class T>
const std::string& TypeName() {
    static const std::string name = DemangledTypeName(typeid(T).name());
    return name;
}
// Each singleton kind adds its reset once, the first time it is asked for or wakes.
void AddReset(void (*reset)());
template <void (*Reset)()>
void RegisterReset() {
    static const bool added = (AddReset(Reset), true);
    (void)added;
}
}  // namespace SingletonDetail

// Forgets the instances and flags of every singleton kind used so far; each test (and each start
// of the game in one process) runs its own application.
void ResetAllSingletons();

// Base of the game's long-lived managers: one instance per T for the whole run, surviving scene
// loads. An instance placed in the first scene wins over lazy creation, since it stores itself as
// it wakes up. Subclasses that override Awake or OnApplicationQuit call this base first.
template <class T>
class Singleton : public Component {
public:
    static T* Instance() {
        SingletonDetail::RegisterReset<&Singleton::ResetStaticState>();
        if (applicationIsQuitting) {
            Log::Warning(
                "[Singleton] Instance '" + SingletonDetail::TypeName<T>() +
                "' already destroyed on application quit. Won't create again - returning null.");
            return nullptr;
        }
        std::lock_guard<std::recursive_mutex> guard(lock);
        if (!instance) {
            World* world = World::Current();
            if (!world) {
                Log::Error("[Singleton] Instance '" + SingletonDetail::TypeName<T>() +
                           "' asked while no world is running");
                return nullptr;
            }
            instance = world->FindObjectOfType<T>();
            if (instance) Object::DontDestroyOnLoad(instance->GetGameObject());
            if (world->FindObjectsOfType<T>().size() > 1) {
                Log::Error(
                    "[Singleton] Something went really wrong  - there should never be more than 1 "
                    "singleton! "
                    "Reopening the scene might fix it.");
                return instance.Get();
            }
            if (!instance) {
                GameObject* holder = GameObject::Create();
                instance = holder->AddComponent<T>();
                holder->SetName("(singleton) " + SingletonDetail::TypeName<T>());
                Object::DontDestroyOnLoad(holder);
            }
        }
        return instance.Get();
    }

    // The stored instance, without searching or creating.
    static T* DirectInstance() { return instance.Get(); }
    static bool ApplicationIsQuitting() { return applicationIsQuitting; }

    // Forgets the instance and the quitting flag; each test runs its own application.
    static void ResetStaticState() {
        instance = nullptr;
        applicationIsQuitting = false;
    }

    void Awake() override {
        SingletonDetail::RegisterReset<&Singleton::ResetStaticState>();
        instance = dynamic_cast<T*>(this);
        if (instance) Object::DontDestroyOnLoad(GetGameObject());
    }
    // Late callers during shutdown get null instead of a freshly created manager.
    void OnApplicationQuit() override { applicationIsQuitting = true; }

protected:
    Singleton() = default;
    Singleton(const Singleton& other) = default;

private:
    static inline Ref<T> instance;
    // Nothing here runs off the main thread; the guard only keeps lookup-or-create in one piece.
    static inline std::recursive_mutex lock;
    static inline bool applicationIsQuitting = false;
};

// A per-scene single instance: the stored one, else the first in the scene, else a new object
// that goes with its scene.
template <class T>
class SingletonDestroy : public Component {
public:
    static T* Instance() {
        SingletonDetail::RegisterReset<&SingletonDestroy::ResetStaticState>();
        if (!instance) {
            World* world = World::Current();
            if (!world) return nullptr;
            instance = world->FindObjectOfType<T>();
            if (!instance) {
                GameObject* holder = GameObject::Create(SingletonDetail::TypeName<T>());
                instance = holder->AddComponent<T>();
            }
        }
        return instance.Get();
    }
    static void ResetStaticState() { instance = nullptr; }

    void Awake() override {
        SingletonDetail::RegisterReset<&SingletonDestroy::ResetStaticState>();
        instance = dynamic_cast<T*>(this);
    }

protected:
    SingletonDestroy() = default;
    SingletonDestroy(const SingletonDestroy& other) = default;

private:
    static inline Ref<T> instance;
};

// As SingletonDestroy, but an instance it creates itself survives scene loads; one placed in a
// scene is stored only once Instance finds it.
template <class T>
class SingletonDontDestroy : public Component {
public:
    static T* Instance() {
        SingletonDetail::RegisterReset<&SingletonDontDestroy::ResetStaticState>();
        if (!instance) {
            World* world = World::Current();
            if (!world) return nullptr;
            instance = world->FindObjectOfType<T>();
            if (!instance) {
                GameObject* holder = GameObject::Create(SingletonDetail::TypeName<T>());
                instance = holder->AddComponent<T>();
                Object::DontDestroyOnLoad(holder);
            }
        }
        return instance.Get();
    }
    static void ResetStaticState() { instance = nullptr; }

protected:
    SingletonDontDestroy() = default;
    SingletonDontDestroy(const SingletonDontDestroy& other) = default;

private:
    static inline Ref<T> instance;
};
