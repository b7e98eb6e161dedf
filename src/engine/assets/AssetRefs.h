#pragma once

#include <string>

#include "engine/core/GameObject.h"

// A reference to a template (prefab) by name, resolved when the asset that names it is loaded.
// The template itself is an inert object tree owned by the asset database.
class TemplateRef {
public:
    TemplateRef() = default;
    // A copy names the same template. Assigning through a raw pointer keeps Instantiate from
    // redirecting it, which it would do when the template being copied names itself.
    TemplateRef(const TemplateRef& other) : name(other.name) { object = other.object.Get(); }
    TemplateRef& operator=(const TemplateRef& other) {
        if (this != &other) {
            name = other.name;
            object = other.object.Get();
        }
        return *this;
    }
    TemplateRef(TemplateRef&&) noexcept = default;
    TemplateRef& operator=(TemplateRef&&) noexcept = default;
    const std::string& Name() const { return name; }
    GameObject* Get() const { return object.Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Set(std::string templateName, GameObject* templateObject) {
        name = std::move(templateName);
        object = templateObject;
    }

private:
    std::string name;
    Ref<GameObject> object;
};

// A reference by name to an authored record of type T (a configuration record, an identifier).
// The game registers how names of T are resolved (AssetDatabase::RegisterRecords<T>).
template <class T>
class RecordRef {
public:
    RecordRef() = default;
    const std::string& Name() const { return name; }
    const T* Get() const { return record; }
    const T* operator->() const { return record; }
    explicit operator bool() const { return record != nullptr; }
    void Set(std::string recordName, const T* value) {
        name = std::move(recordName);
        record = value;
    }

private:
    std::string name;
    const T* record = nullptr;
};
