#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

class World;

// Components whose exact type decides whether they are a T: final component classes.
template <class T>
inline constexpr bool IsExactComponent = std::is_final_v<T>&& std::is_base_of_v<Component, T>;

// A node of the scene: a transform, a list of components, a tag, and an active flag that its
// children inherit. Game objects are owned by the world; code holds them by raw pointer for the
// frame or by Ref across frames.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active object in the current world, under `parent` when given.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // A copy of the object tree of `original` (components, children, field values); references
    // inside the tree point into the copy. Creation calls run in tree order.
    static GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr,
                                   bool worldPositionStays = false);
    static GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                                   const glm::quat& rotation, Transform* parent = nullptr);
    // The first active object with this tag, or null.
    static GameObject* FindWithTag(std::string_view tag);

    Transform* GetTransform() const { return transform; }
    World* GetWorld() const { return world; }

    const std::string& Tag() const { return tag; }
    void SetTag(std::string value) { tag = std::move(value); }
    bool CompareTag(std::string_view value) const { return tag == value; }
    int Layer() const { return layer; }
    void SetLayer(int value) { layer = value; }

    bool ActiveSelf() const { return activeSelf; }
    bool ActiveInHierarchy() const { return activeInHierarchy; }
    void SetActive(bool value);
    bool SurvivesSceneLoads() const { return persistent; }
    // Templates are inert originals for Instantiate: they are never awakened or updated.
    bool IsTemplate() const { return isTemplate; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto* component = new T(std::forward<Args>(args)...);
        // Through the base: a component may well have a member called `type` of its own.
        Component* base = component;
        base->type = &ComponentTypeOf<T>();
        Attach(component);
        return component;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (T* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components)
            if (T* t = As<T>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform->Children())
            if (T* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy) return;
        GetComponents(out);
        for (Transform* child : transform->Children())
            child->GetGameObject()->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInParent() const {
        for (Transform* t = transform; t; t = t->Parent())
            if (T* found = t->GetGameObject()->GetComponent<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

private:
    // The component as a T, or null. A final component class is recognised by its type record,
    // which every component carries from its creation or copy; that spares the dynamic cast, the
    // costly part of interface and layout code that asks for components every frame.
    template <class T>
    static T* As(Component* c) {
        if constexpr (IsExactComponent<T>)
            if (const ComponentType* type = c->GetComponentType())
                return type == &ComponentTypeOf<T>() ? static_cast<T*>(c) : nullptr;
        return dynamic_cast<T*>(c);
    }

    friend class World;
    friend class Object;
    explicit GameObject(World* owner, std::string name);
    void Attach(Component* component);

    World* world;
    Transform* transform = nullptr;
    std::vector<std::unique_ptr<Component>> components;
    std::string tag = "Untagged";
    int layer = 0;
    bool activeSelf = true;
    bool activeInHierarchy = false;
    bool persistent = false;
    bool isTemplate = false;
    bool destroyPending = false;
    bool released = false;
};

template <class T>
T* Component::GetComponent() const {
    return gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject->GetComponentInParent<T>();
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    gameObject->GetComponentsInChildren(out, includeInactive);
}

std::string DemangledTypeName(const char* mangled);

template <class T>
const ComponentType& ComponentTypeOf() {
    static const ComponentType info{DemangledTypeName(typeid(T).name()),
                                    [](const Component& original) -> Component* {
                                        if constexpr (std::is_copy_constructible_v<T>)
                                            return new T(static_cast<const T&>(original));
                                        else
                                            return nullptr;
                                    }};
    return info;
}
