#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FieldArchive.h"
#include "engine/core/GameObject.h"

// Maps the type names used in data/templates and data/scenes to component classes: how to add
// one to an object and how to read its fields. A component is known in data by its class name
// (without namespaces), so the name is written once, in the class itself; each folder lists its
// components in one registration function:
//   void RegisterPhysicsComponents() { ComponentRegistry::Register<BoxCollider, SphereCollider>();
//   }
// A component lists its authored fields with
//   template <class A> void Describe(A& a) { a("speed", speed); a("poofFX", poofFX); }
// (the same shape the save records use); one without Describe has no authored fields.
class ComponentRegistry {
public:
    struct Type {
        std::string name;
        const ComponentType* componentType;
        Component* (*add)(GameObject*);
        bool (*read)(Component*, FieldArchive&);
        std::vector<std::string> fields;
    };

    // Registering a class again does nothing; another class under a taken name is refused.
    template <class... T>
    static void Register() {
        (RegisterOne<T>(), ...);
    }

    static const Type* Find(std::string_view name);
    static std::vector<std::string> Names();
    // "Faunel::Animal::AnimalController" -> "AnimalController".
    static std::string DataName(const ComponentType& type);

private:
    template <class T>
    static void RegisterOne() {
        Type type;
        type.componentType = &ComponentTypeOf<T>();
        type.name = DataName(*type.componentType);
        if (Known(type)) return;
        type.add = [](GameObject* o) -> Component* { return o->AddComponent<T>(); };
        type.read = [](Component* c, FieldArchive& a) {
            if constexpr (requires(T & t, FieldArchive & fa) { t.Describe(fa); })
                static_cast<T*>(c)->Describe(a);
            return a.Finish();
        };
        if constexpr (requires(T & t, FieldNameProbe & p) { t.Describe(p); }) {
            FieldNameProbe probe;
            // Describe only names members, so probing a default object is enough.
            T probeObject;
            probeObject.Describe(probe);
            type.fields = std::move(probe.names);
        }
        Add(std::move(type));
    }
    // True when the name is taken (by this class: nothing to do; by another: logged).
    static bool Known(const Type& type);
    static void Add(Type type);
    static std::map<std::string, Type, std::less<>>& Types();
};
