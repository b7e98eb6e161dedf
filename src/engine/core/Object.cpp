/*
 * Gives each object its identity and liveness token, and hands requests for destruction to the
 * current world or the object's own.
 */
#include "engine/core/Object.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace {
uint64_t nextInstanceId = 1;
}

Object::Object() : instanceId(nextInstanceId++), life(LifeToken::Create(this)) {}
Object::Object(std::string objectName)
    : name(std::move(objectName)), instanceId(nextInstanceId++), life(LifeToken::Create(this)) {}
// The copy takes a new id and token, so references to the original do not count the copy as their
// target.
Object::Object(const Object& other)
    : name(other.name), instanceId(nextInstanceId++), life(LifeToken::Create(this)) {}

Object::~Object() {
    // References may hold the token longer than the object lives. It is marked dead first, so they
    // read as empty, and the last holder frees it.
    life->Kill();
    life->Release();
}

void Object::Destroy(Object* object) {
    if (!object) return;
    World* world = World::Current();
    if (!world) {
        Log::Error("Destroy: no world is running");
        return;
    }
    world->Destroy(object);
}

void Object::Destroy(GameObject* object, float delaySeconds) {
    if (!object) return;
    if (delaySeconds <= 0.0f) {
        Destroy(object);
        return;
    }
    // The deadline is absolute game time: a delay of 2 asked for at 10 seconds gives 12.
    object->GetWorld()->DestroyAfter(object, Time::Seconds() + delaySeconds);
}

void Object::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // As with any engine of this kind, only a root survives on its own; a child goes with its root.
    object->GetTransform()->Root()->GetGameObject()->persistent = true;
}
