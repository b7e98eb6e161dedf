#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/json/JsonFwd.h"

struct AssetLoad;

// Templates (prefabs) from data/templates/<Name>.json and scenes from data/scenes/<name>.json.
// Templates are loaded on first use into inert object trees that survive scene loads; scenes
// are built whole, their references resolved, and then brought to life entry by entry in file
// order, so the first entry's creation calls run before any later object's.
// The file formats are described in data/README.md.
class AssetDatabase {
public:
    explicit AssetDatabase(std::string dataDirectory);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    static AssetDatabase* Current() { return current; }
    // A template or scene name: letters, digits, '_', '-', ' ' and folders separated by '/'.
    static bool IsAssetName(std::string_view name);
    const std::string& DataDirectory() const { return dataDir; }

    // The inert original of a template, loading it on first use; null with `error` set.
    GameObject* GetTemplate(std::string_view name, std::string& error);
    GameObject* GetTemplate(std::string_view name);
    // A live copy of a template, with its creation calls run.
    GameObject* Instantiate(std::string_view templateName, Transform* parent = nullptr);

    // Builds a scene into the current world. On failure nothing of it is left and `error` names
    // the file, the object, the component and the field.
    bool LoadScene(std::string_view sceneName, std::string& error);
    bool LoadSceneFile(const std::string& path, std::string& error);
    // The objects of the last loaded scene by their "id".
    GameObject* FindSceneObject(std::string_view id) const;

    // How names of records of type T resolve, for RecordRef<T> fields.
    template <class T>
    void RegisterRecords(std::function<const T*(std::string_view)> resolve) {
        resolvers[std::type_index(typeid(T))] = [resolve](std::string_view name) -> const void* {
            return resolve(name);
        };
    }
    const void* ResolveRecord(std::type_index type, std::string_view name, bool& known) const;

private:
    struct Built;
    bool BuildEntry(const Json::Value& entry, Transform* parent, AssetLoad& load, GameObject*& out);
    bool BuildDefinition(const Json::Value& def, Transform* parent, AssetLoad& load,
                         GameObject*& out);
    bool ApplyPose(const Json::Value& entry, GameObject* o, AssetLoad& load);
    bool ApplyComponents(const Json::Value& list, GameObject* o, AssetLoad& load);
    bool ApplyOverrides(const Json::Value& set, GameObject* root, AssetLoad& load);
    bool ReadFile(const std::string& path, Json::Value& out, std::string& error) const;

    static inline AssetDatabase* current = nullptr;
    AssetDatabase* previous = nullptr;
    std::string dataDir;
    std::map<std::string, Ref<GameObject>, std::less<>> templates;
    std::map<std::string, GameObject*, std::less<>> loading;  // roots of templates being loaded
    std::unordered_map<std::string, Ref<GameObject>> sceneObjects;
    std::unordered_map<std::type_index, std::function<const void*(std::string_view)>> resolvers;
};
