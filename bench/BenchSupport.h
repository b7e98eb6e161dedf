#pragma once

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <type_traits>

// What the benchmark programs share: where the shipped data is and how to set a component's
// authored field by name, as a template would.
namespace BenchSupport {

// MENAGERIE_SOURCE_DIR when set, else the tree above the benchmark binary (build*/bench/...).
inline std::filesystem::path DataDirectory() {
    namespace fs = std::filesystem;
    if (const char* source = std::getenv("MENAGERIE_SOURCE_DIR")) return fs::path(source) / "data";
    std::error_code ec;
    const fs::path binary = fs::read_symlink("/proc/self/exe", ec);
    for (fs::path at = binary.parent_path(); !ec && !at.empty(); at = at.parent_path()) {
        if (fs::exists(at / "data/templates/sites")) return at / "data";
        if (at == at.parent_path()) break;
    }
    return "data";
}

template <class V>
struct FieldSetter {
    std::string_view Target;
    const V& Value;
    template <class F, class... Options>
    void operator()(std::string_view name, F& field, const Options&...) {
        if constexpr (std::is_assignable_v<F&, const V&>)
            if (name == Target) field = Value;
    }
};
template <class C, class V>
void SetField(C& component, std::string_view name, const V& value) {
    FieldSetter<V> setter{name, value};
    component.Describe(setter);
}

}  // namespace BenchSupport
