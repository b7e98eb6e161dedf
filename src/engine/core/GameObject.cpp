#include "engine/core/GameObject.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

GameObject::GameObject(World* owner, std::string objectName)
    : Object(std::move(objectName)), world(owner) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World* w = World::Current();
    if (!w) {
        Log::Error("GameObject::Create: no world is running");
        return nullptr;
    }
    return w->CreateGameObject(std::move(name), parent);
}

GameObject* GameObject::Instantiate(const GameObject* original, Transform* parent,
                                    bool worldPositionStays) {
    World* w = World::Current();
    if (!w || !original) {
        Log::Error("Instantiate: nothing to copy or no world is running");
        return nullptr;
    }
    return w->Instantiate(original, parent, worldPositionStays);
}

GameObject* GameObject::Instantiate(const GameObject* original, const glm::vec3& position,
                                    const glm::quat& rotation, Transform* parent) {
    World* w = World::Current();
    if (!w || !original) {
        Log::Error("Instantiate: nothing to copy or no world is running");
        return nullptr;
    }
    // The pose is set before the creation calls, as the components expect to wake up in place.
    return w->Instantiate(original, parent, false, &position, &rotation);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    World* w = World::Current();
    return w ? w->FindWithTag(tag) : nullptr;
}

void GameObject::SetActive(bool value) {
    if (activeSelf == value) return;
    world->SetActive(this, value);
}

void GameObject::Attach(Component* component) {
    component->gameObject = this;
    components.emplace_back(component);
    if (auto* t = dynamic_cast<Transform*>(component)) transform = t;
    world->OnComponentAttached(component);
}
