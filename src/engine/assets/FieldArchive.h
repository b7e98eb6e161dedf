#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_set>
#include <vector>

#include "engine/assets/AssetRefs.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/json/Json.h"

class AssetDatabase;

// The state of one file being loaded: where we are (for messages) and the references that can
// only be resolved once every object of the file exists.
struct AssetLoad {
    std::string file;
    std::string objectPath;
    std::string component;
    GameObject* root = nullptr;  // what {"child": "a/b"} paths start from
    // Set while a template file is read: its root is known by this name from the moment it exists.
    std::string templateName;
    std::function<GameObject*(std::string_view id)> findSceneObject;
    AssetDatabase* assets = nullptr;
    std::vector<std::function<bool(std::string& error)>> fixups;
    std::string error;

    // "file: object path: Component.field: message", or without the parts that do not apply.
    std::string Where(std::string_view field) const;
    bool Fail(std::string_view field, std::string_view message) {
        if (error.empty()) error = Where(field) + ": " + std::string(message);
        return false;
    }
    bool RunFixups();
};

namespace AssetDetail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsRecordRef : std::false_type {};
template <class T>
struct IsRecordRef<RecordRef<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVec : std::false_type {};
template <class T, class A>
struct IsVec<std::vector<T, A>> : std::true_type {
    using Element = T;
};

// Resolves a reference value: {"child": "path"} from the load's root, {"object": "id/path"}
// among the scene's objects; null leaves the reference empty.
GameObject* ResolveObject(const Json::Value& value, AssetLoad& load, GameObject* root,
                          std::string& error);
bool ReadVector(const Json::Value& v, float* out, int n, std::string& error);
bool ReadColor(const Json::Value& v, Color& out, std::string& error);
bool ResolveTemplate(const Json::Value& v, AssetLoad& load, TemplateRef& out, std::string& error);
const void* ResolveRecord(AssetLoad& load, std::type_index type, std::string_view name,
                          std::string& error);

// A record kept in a component's field (an entry of a list, say) that itself names objects,
// templates or records. It says so with `using AssetFields = void;` and is read as a component's
// fields are: every field it lists may be given, and a key it does not list is an error.
template <class T>
concept AssetRecord = requires {
    typename T::AssetFields;
};

template <class T>
T* ComponentOf(GameObject* o) {
    if constexpr (std::is_same_v<T, GameObject>)
        return o;
    else if constexpr (std::is_same_v<T, Transform>)
        return o->GetTransform();
    else
        return o->GetComponent<T>();
}
}  // namespace AssetDetail

// Reads the fields a component lists in its Describe(a) from a JSON object. Values use the save
// conventions (numbers, strings, enumerations by name or number, arrays) plus the asset kinds:
// vectors as arrays, colours as "#rrggbb[aa]" or arrays, references to objects, templates and
// records. A nested record (a member with a Describe of its own, alone or in an array) is a JSON
// object read by the same rules, so it may hold references too.
class FieldArchive {
public:
    FieldArchive(const Json::Value& fields, AssetLoad& load)
        : fields(fields), load(load), root(load.root) {}

    template <class F>
    void operator()(std::string_view name, F& field) {
        if (!ok) return;
        auto it = fields.find(std::string(name));
        if (it == fields.end()) return;
        used.insert(std::string(name));
        currentField = prefix + std::string(name);
        std::string error;
        if (!Read(*it, field, error)) {
            ok = false;
            if (nestedError)
                *nestedError = std::string(name) + ": " + error;
            else
                load.Fail(name, error);
        }
    }
    // False when a field failed to read or the object names a field the component does not have.
    bool Finish();

private:
    template <class F>
    bool Read(const Json::Value& v, F& field, std::string& error) {
        using namespace AssetDetail;
        if constexpr (IsRef<F>::value) {
            using T = typename IsRef<F>::Target;
            if (v.is_null()) {
                field = nullptr;
                return true;
            }
            if (!v.is_object() || (!v.contains("child") && !v.contains("object"))) {
                error = "expected a reference like {\"child\": \"path\"} or {\"object\": \"id\"}";
                return false;
            }
            F* slot = &field;
            Json::Value value = v;
            GameObject* from = root;
            AssetLoad* l = &load;
            load.fixups.push_back(
                [slot, value, from, l, where = load.Where(currentField)](std::string& err) {
                    GameObject* o = ResolveObject(value, *l, from, err);
                    if (!o) {
                        err = where + ": " + err;
                        return false;
                    }
                    T* target = ComponentOf<T>(o);
                    if (!target) {
                        err = where + ": '" + o->Name() + "' has no " +
                              DemangledTypeName(typeid(T).name());
                        return false;
                    }
                    *slot = target;
                    return true;
                });
            return true;
        } else if constexpr (IsRecordRef<F>::value) {
            using T = typename IsRecordRef<F>::Target;
            if (v.is_null()) {
                field = F{};
                return true;
            }
            if (!v.is_string()) {
                error = "expected the name of a record";
                return false;
            }
            const void* r =
                ResolveRecord(load, std::type_index(typeid(T)), v.get<std::string>(), error);
            if (!r) return false;
            field.Set(v.get<std::string>(), static_cast<const T*>(r));
            return true;
        } else if constexpr (std::is_same_v<F, TemplateRef>) {
            return ResolveTemplate(v, load, field, error);
        } else if constexpr (std::is_same_v<F, glm::vec2>) {
            return ReadVector(v, &field.x, 2, error);
        } else if constexpr (std::is_same_v<F, glm::vec3>) {
            return ReadVector(v, &field.x, 3, error);
        } else if constexpr (std::is_same_v<F, glm::vec4>) {
            return ReadVector(v, &field.x, 4, error);
        } else if constexpr (std::is_same_v<F, glm::ivec2>) {
            float xy[2];
            if (!ReadVector(v, xy, 2, error)) return false;
            field = glm::ivec2(int(xy[0]), int(xy[1]));
            return true;
        } else if constexpr (std::is_same_v<F, glm::quat>) {
            float e[3];
            if (!ReadVector(v, e, 3, error)) return false;
            field = Transform::EulerToQuat({e[0], e[1], e[2]});
            return true;
        } else if constexpr (std::is_same_v<F, Color>) {
            return ReadColor(v, field, error);
        } else if constexpr (std::is_enum_v<F> && requires { Json::EnumNames<F>::Entries; }) {
            if (v.is_string()) {
                auto e = Json::EnumFromName<F>(v.get<std::string>());
                if (!e) {
                    error = "'" + v.get<std::string>() + "' is not one of its names";
                    return false;
                }
                field = *e;
                return true;
            }
            return Json::FromValue(v, field, error);
        } else if constexpr (AssetDetail::AssetRecord<F>) {
            return ReadRecord(v, field, error);
        } else if constexpr (VectorNeedingAssetReader<F>()) {
            if (!v.is_array()) {
                error = "expected an array";
                return false;
            }
            field.clear();
            field.resize(v.size());  // sized once: pending reference fixups point into it
            const std::string arrayField = currentField;
            for (size_t i = 0; i < v.size(); ++i) {
                currentField = arrayField + "[" + std::to_string(i) + "]";
                const bool read = Read(v[i], field[i], error);
                currentField = arrayField;
                if (!read) {
                    error = "[" + std::to_string(i) + "]: " + error;
                    return false;
                }
            }
            return true;
        } else if constexpr (IsNestedRecord<F>()) {
            return ReadRecord(v, field, error);
        } else {
            return Json::FromValue(v, field, error);
        }
    }

    template <class F>
    bool ReadRecord(const Json::Value& v, F& record, std::string& error) {
        if (!v.is_object()) {
            error = "expected an object of the record's fields";
            return false;
        }
        FieldArchive nested(v, load);
        nested.root = root;
        nested.prefix = currentField + ".";
        nested.nestedError = &error;
        record.Describe(nested);
        if (!nested.ok) return false;
        for (auto it = v.begin(); it != v.end(); ++it)
            if (!nested.used.count(it.key())) {
                error = "the record has no field '" + it.key() + "'";
                return false;
            }
        return true;
    }

    template <class T>
    static constexpr bool IsNestedRecord() {
        return std::is_class_v<T> && requires(T & t, FieldArchive & a) { t.Describe(a); };
    }

    template <class T>
    static constexpr bool VectorNeedingAssetReader() {
        if constexpr (AssetDetail::IsVec<T>::value)
            return NeedsAssetReader<typename AssetDetail::IsVec<T>::Element>();
        else
            return false;
    }
    template <class T>
    static constexpr bool NeedsAssetReader() {
        using namespace AssetDetail;
        return IsRef<T>::value || IsRecordRef<T>::value || std::is_same_v<T, TemplateRef> ||
               std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> ||
               std::is_same_v<T, glm::vec4> || std::is_same_v<T, glm::ivec2> ||
               std::is_same_v<T, glm::quat> || std::is_same_v<T, Color> || std::is_enum_v<T> ||
               IsNestedRecord<T>();
    }

    const Json::Value& fields;
    AssetLoad& load;
    GameObject* root;
    // The field being read, with the path of the records around it, for messages.
    std::string currentField;
    // Inside a nested record: what goes before its field names, and where a failure is told.
    std::string prefix;
    std::string* nestedError = nullptr;
    std::unordered_set<std::string> used;
    bool ok = true;
};

// Collects the names a component's Describe lists.
struct FieldNameProbe {
    std::vector<std::string> names;
    template <class F>
    void operator()(std::string_view name, F&) {
        names.emplace_back(name);
    }
};
