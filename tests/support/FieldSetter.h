#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <type_traits>

// Sets one described field of a component by name, the way a scene file would.
template <class V>
struct FieldSetter {
    std::string_view Target;
    const V& Value;
    bool Found = false;
    template <class F, class... Options>
    void operator()(std::string_view name, F& field, const Options&...) {
        if constexpr (std::is_assignable_v<F&, const V&>) {
            if (name == Target) {
                field = Value;
                Found = true;
            }
        }
    }
};

template <class C, class V>
void SetField(C& component, std::string_view name, const V& value) {
    FieldSetter<V> setter{name, value};
    component.Describe(setter);
    ASSERT_TRUE(setter.Found) << "no field " << name;
}
