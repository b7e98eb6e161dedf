#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

Component::Component(const Component& other) : Object(other), enabled(other.enabled) {}

Component::~Component() = default;

Transform* Component::GetTransform() const {
    return gameObject ? gameObject->GetTransform() : nullptr;
}

const std::string& Component::Tag() const { return gameObject->Tag(); }

bool Component::CompareTag(std::string_view value) const { return gameObject->CompareTag(value); }

void Component::SetEnabled(bool value) {
    if (enabled == value) return;
    if (gameObject && gameObject->GetWorld())
        gameObject->GetWorld()->SetEnabled(this, value);
    else
        enabled = value;
}

bool Component::IsActiveAndEnabled() const {
    return enabled && gameObject && gameObject->ActiveInHierarchy() && awoken &&
           !gameObject->IsTemplate();
}

const char* Component::TypeName() const { return type ? type->name.c_str() : "Component"; }

std::string DemangledTypeName(const char* mangled) {
    int status = 0;
    char* text = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string result = status == 0 && text ? text : mangled;
    std::free(text);
    return result;
}
