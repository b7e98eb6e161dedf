#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/FieldArchive.h"
#include "engine/core/GameObject.h"

// Maps the type names used in data/templates and data/scenes to component classes: how to add
// one to an object and how to read its fields. A component lists its authored fields with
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

    template <class T>
    static void Register(std::string name) {
        Type type;
        type.name = std::move(name);
        type.componentType = &ComponentTypeOf<T>();
        type.add = [](GameObject* o) -> Component* { return o->AddComponent<T>(); };
        type.read = [](Component* c, FieldArchive& a) {
            if constexpr (requires(T& t, FieldArchive& fa) { t.Describe(fa); }) static_cast<T*>(c)->Describe(a);
            return a.Finish();
        };
        if constexpr (requires(T& t, FieldNameProbe& p) { t.Describe(p); }) {
            FieldNameProbe probe;
            // Describe only names members, so probing a default object is enough.
            T probeObject;
            probeObject.Describe(probe);
            type.fields = std::move(probe.names);
        }
        Add(std::move(type));
    }

    static const Type* Find(std::string_view name);
    static std::vector<std::string> Names();

private:
    static void Add(Type type);
    static std::map<std::string, Type, std::less<>>& Types();
};
