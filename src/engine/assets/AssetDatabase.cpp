/*
 * Turns JSON files under the data directory into game objects: templates, which are cached by
 * name, and scenes, which are built entry by entry. BuildEntry and BuildDefinition create the
 * objects and call each other for children, while ApplyPose, ApplyComponents and ApplyOverrides
 * fill them in with the help of ComponentRegistry. One AssetLoad goes through a whole load; it
 * holds the place for error messages and the fixups put off until the objects exist. A failure
 * passes false up to GetTemplate or LoadSceneFile, which destroys what was built.
 */
#include "engine/assets/AssetDatabase.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

// Example: file "a.json", object "Shop/Door", component "BoxCollider" and field "size" give
// "a.json: Shop/Door: BoxCollider.size". Without a component the field follows a colon instead of
// a dot.
std::string AssetLoad::Where(std::string_view field) const {
    std::string where = file;
    if (!objectPath.empty()) where += ": " + objectPath;
    if (!component.empty()) {
        where += ": " + component;
        if (!field.empty()) where += "." + std::string(field);
    } else if (!field.empty()) {
        where += ": " + std::string(field);
    }
    return where;
}

// Stops at the first fixup that fails. An error already recorded is kept, so the earliest cause is
// the one reported.
bool AssetLoad::RunFixups() {
    for (auto& fix : fixups) {
        std::string message;
        if (!fix(message)) {
            if (error.empty()) error = message;
            return false;
        }
    }
    fixups.clear();
    return true;
}

// Call after the fields have been read: a key that no read has marked as used is an error, so a
// misspelt field name cannot pass unnoticed. If a read has already failed, its error stands.
bool FieldArchive::Finish() {
    if (!ok) return false;
    for (auto it = fields.begin(); it != fields.end(); ++it)
        if (!used.count(it.key())) return load.Fail(it.key(), "the component has no such field");
    return true;
}

namespace AssetDetail {

// Handles two forms: {"child": "path"}, searched below `root`, and {"object": "id"} or {"object":
// "id/path"}, searched among the scene's objects. "child" wins when both are present. A null
// result comes with `error` set.
GameObject* ResolveObject(const Json::Value& value, AssetLoad& load, GameObject* root,
                          std::string& error) {
    if (auto child = value.find("child"); child != value.end()) {
        if (!child->is_string() || !root) {
            error = "a child reference needs a path text";
            return nullptr;
        }
        std::string path = child->get<std::string>();
        if (path.empty() || path == ".") return root;
        Transform* t = root->GetTransform()->Find(path);
        if (!t) {
            error = "no child '" + path + "' under '" + root->Name() + "'";
            return nullptr;
        }
        return t->GetGameObject();
    }
    const Json::Value& object = value.at("object");
    if (!object.is_string()) {
        error = "an object reference needs an id text";
        return nullptr;
    }
    std::string ref = object.get<std::string>();
    // "gate/Hinge/Bolt" splits into the id "gate" and the path "Hinge/Bolt". Without a slash,
    // substr(0, npos) takes the whole text as the id.
    size_t slash = ref.find('/');
    std::string id = ref.substr(0, slash);
    // GetTemplate leaves findSceneObject unset, so a template cannot refer to an object of a
    // scene.
    GameObject* o = load.findSceneObject ? load.findSceneObject(id) : nullptr;
    if (!o) {
        error = "no scene object with id '" + id + "'";
        return nullptr;
    }
    if (slash != std::string::npos) {
        Transform* t = o->GetTransform()->Find(ref.substr(slash + 1));
        if (!t) {
            error = "no child '" + ref.substr(slash + 1) + "' under scene object '" + id + "'";
            return nullptr;
        }
        o = t->GetGameObject();
    }
    return o;
}

// On failure `out` may be partly written, so callers use it only after true.
bool ReadVector(const Json::Value& v, float* out, int n, std::string& error) {
    if (!v.is_array() || v.size() != size_t(n)) {
        error = "expected an array of " + std::to_string(n) + " numbers";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!v[size_t(i)].is_number()) {
            error = "expected an array of " + std::to_string(n) + " numbers";
            return false;
        }
        out[i] = v[size_t(i)].get<float>();
    }
    return true;
}

bool ReadColor(const Json::Value& v, Color& out, std::string& error) {
    if (v.is_string()) {
        std::string text = v.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if (text.size() == 7 || text.size() == 9) {
            // Starting from 1 leaves alpha opaque when only three channels are given.
            float ch[4] = {1, 1, 1, 1};
            bool good = text[0] == '#';
            // The digit pairs at 1, 3, 5 and 7 fill channels 0 to 3: "#ff8000" gives 255/255 = 1,
            // 128/255 = about 0.502, and 0. The accepted lengths are odd, so text[i + 1] is in
            // range.
            for (size_t i = 1; good && i < text.size(); i += 2) {
                int hi = hex(text[i]), lo = hex(text[i + 1]);
                good = hi >= 0 && lo >= 0;
                if (good) ch[(i - 1) / 2] = float(hi * 16 + lo) / 255.0f;
            }
            if (good) {
                out = {ch[0], ch[1], ch[2], ch[3]};
                return true;
            }
        }
        error = "'" + text + "' is not a colour like \"#ff8800\" or \"#ff880080\"";
        return false;
    }
    float ch[4] = {1, 1, 1, 1};
    if (v.is_array() && (v.size() == 3 || v.size() == 4) &&
        ReadVector(v, ch, int(v.size()), error)) {
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }
    // Replaces any message from ReadVector with one that lists every accepted form.
    error = "expected a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] in 0..1";
    return false;
}

// Null clears the reference. A name is resolved at once, so reading one template can load the
// others it names; GetTemplate ends the circle when they name each other.
bool ResolveTemplate(const Json::Value& v, AssetLoad& load, TemplateRef& out, std::string& error) {
    if (v.is_null()) {
        out = TemplateRef{};
        return true;
    }
    if (!v.is_string()) {
        error = "expected the name of a template";
        return false;
    }
    std::string name = v.get<std::string>();
    GameObject* t = load.assets ? load.assets->GetTemplate(name, error) : nullptr;
    if (!t) {
        if (error.empty()) error = "no template '" + name + "'";
        return false;
    }
    out.Set(name, t);
    return true;
}

const void* ResolveRecord(AssetLoad& load, std::type_index type, std::string_view name,
                          std::string& error) {
    bool known = false;
    const void* r = load.assets ? load.assets->ResolveRecord(type, name, known) : nullptr;
    // Without an asset database `known` stays false, which gives this message too.
    if (!known)
        error = "records of this kind cannot be named here";
    else if (!r)
        error = "no record named '" + std::string(name) + "'";
    return r;
}

}  // namespace AssetDetail

// The map is made on first use, so a registration during static initialisation finds it ready.
// std::less<> allows lookups by string_view without building a string.
std::map<std::string, ComponentRegistry::Type, std::less<>>& ComponentRegistry::Types() {
    static std::map<std::string, Type, std::less<>> types;
    return types;
}

std::string ComponentRegistry::DataName(const ComponentType& type) {
    // Template arguments may hold "::" too; the class's own name follows the last one outside them.
    const std::string& full = type.name;
    int depth = 0;
    size_t start = 0;
    // Brackets are counted so that only a "::" at depth 0 moves the start: "game::Pool<ns::Item>"
    // sets it to 6 and yields "Pool<ns::Item>".
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '<') ++depth;
        if (full[i] == '>') --depth;
        if (depth == 0 && full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':')
            start = i + 2;
    }
    return full.substr(start);
}

// True when the name is taken, whether by this class or another. Registering the same class again
// is silent; a different class under the same name is logged and the first keeps the name.
bool ComponentRegistry::Known(const Type& type) {
    auto it = Types().find(type.name);
    if (it == Types().end()) return false;
    if (it->second.componentType != type.componentType)
        Log::Error("ComponentRegistry: two classes are called '" + type.name + "' (" +
                   it->second.componentType->name + " and " + type.componentType->name +
                   "); the second is not nameable in data");
    return true;
}

// The key is a copy, so the stored type keeps its own name, which the loading code puts into error
// messages. emplace leaves an existing entry untouched.
void ComponentRegistry::Add(Type type) {
    std::string name = type.name;
    Types().emplace(std::move(name), std::move(type));
}

// The pointer stays valid when more types are registered, because std::map does not move its
// elements.
const ComponentRegistry::Type* ComponentRegistry::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, type] : Types()) names.push_back(name);
    return names;
}

bool AssetDatabase::IsAssetName(std::string_view name) {
    // Names may use folders ("items/Money") but must stay inside the data directory.
    if (name.empty() || name.front() == '/' || name.back() == '/') return false;
    // Checks the name part by part: "items/Money" passes as "items" and "Money", while "a//b"
    // fails on its empty middle part. A dot is not an allowed character, so names are written
    // without an extension.
    size_t start = 0;
    while (start <= name.size()) {
        size_t slash = name.find('/', start);
        std::string_view part = name.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        // isalnum is undefined for negative values, which a plain char may hold for bytes above
        // 127; hence the cast.
        for (char c : part)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' '))
                return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

AssetDatabase::AssetDatabase(std::string dataDirectory)
    : previous(current), dataDir(std::move(dataDirectory)) {
    // `previous` has already taken the old value in the initialiser list, so databases nest: the
    // newest is current, and its destructor brings back the one before. This relies on destroying
    // them newest first.
    current = this;
}

// Templates are kept across scene loads, so they are destroyed here. Without a world there is
// nothing to ask, and references that are already empty are skipped.
AssetDatabase::~AssetDatabase() {
    for (auto& [name, ref] : templates)
        if (ref && World::Current()) World::Current()->Destroy(ref.Get());
    if (current == this) current = previous;
}

// Each error begins with the path, so callers pass it on unchanged. Success guarantees an object
// at the top, which callers search by key straight away.
bool AssetDatabase::ReadFile(const std::string& path, Json::Value& out, std::string& error) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string parseError;
    if (!Json::Parse(text.str(), out, parseError)) {
        error = path + ": " + parseError;
        return false;
    }
    if (!out.is_object()) {
        error = path + ": expected a JSON object at the top";
        return false;
    }
    return true;
}

// Null has two meanings, told apart by `known`: false when the type has no resolver, true when the
// resolver did not find the name.
const void* AssetDatabase::ResolveRecord(std::type_index type, std::string_view name,
                                         bool& known) const {
    auto it = resolvers.find(type);
    known = it != resolvers.end();
    return known ? it->second(name) : nullptr;
}

GameObject* AssetDatabase::GetTemplate(std::string_view name) {
    std::string error;
    GameObject* t = GetTemplate(name, error);
    if (!t) Log::Error(error);
    return t;
}

// Looks first in the finished templates, then among those being built further up the call stack,
// and only then reads the file. A cached entry whose reference has become empty is loaded again.
GameObject* AssetDatabase::GetTemplate(std::string_view name, std::string& error) {
    if (auto it = templates.find(name); it != templates.end() && it->second)
        return it->second.Get();
    if (auto it = loading.find(name); it != loading.end()) {
        // A template naming itself (or one that names it back) while its file is read.
        if (it->second) return it->second;
        error = "'" + std::string(name) + "' is named while its root is still being read";
        return nullptr;
    }
    World* world = World::Current();
    if (!world) {
        error = "no world to load templates into";
        return nullptr;
    }
    if (!IsAssetName(name)) {
        error = "'" + std::string(name) + "' is not a template name";
        return nullptr;
    }
    std::string path = dataDir + "/templates/" + std::string(name) + ".json";
    Json::Value doc;
    if (!ReadFile(path, doc, error)) return nullptr;
    auto objectIt = doc.find("object");
    if (objectIt == doc.end() || !objectIt->is_object()) {
        error = path + ": expected \"object\": the template's root object";
        return nullptr;
    }
    AssetLoad load;
    load.file = path;
    load.assets = this;
    load.templateName = std::string(name);
    GameObject* root = nullptr;
    // The root is registered before its fields are read (in BuildDefinition), so a template may
    // name itself.
    loading[std::string(name)] = nullptr;
    // While the `loading` entry exists, a nested request for this name ends there instead of
    // opening the file again, which would recurse without end.
    bool ok = BuildDefinition(*objectIt, nullptr, load, root);
    // The root is set even when the build failed part way, so it can be destroyed below.
    if (root) {
        templates[std::string(name)] = root;
        Object::DontDestroyOnLoad(root);
    }
    // Fixups are skipped after a failed build, since they could touch objects that were never
    // finished.
    ok = ok && load.RunFixups();
    // Erased on success and failure alike; a leftover entry would keep a raw pointer to an object
    // that may be destroyed next.
    loading.erase(std::string(name));
    if (!ok) {
        error = load.error;
        if (root) {
            templates.erase(std::string(name));
            world->Destroy(root);
        }
        return nullptr;
    }
    return root;
}

// Null when the template cannot be loaded; GetTemplate has then logged the reason.
GameObject* AssetDatabase::Instantiate(std::string_view templateName, Transform* parent) {
    GameObject* t = GetTemplate(templateName);
    return t ? GameObject::Instantiate(t, parent) : nullptr;
}

// Shared by written-out objects and template instances. Only the keys present are applied, so an
// instance keeps the template's values for the rest. A wrong type stops it with the earlier keys
// already applied; the failed load then discards the object.
bool AssetDatabase::ApplyPose(const Json::Value& e, GameObject* o, AssetLoad& load) {
    Transform* t = o->GetTransform();
    std::string error;
    float v[3];
    if (auto it = e.find("position"); it != e.end()) {
        if (!AssetDetail::ReadVector(*it, v, 3, error)) return load.Fail("position", error);
        t->SetLocalPosition({v[0], v[1], v[2]});
    }
    if (auto it = e.find("rotation"); it != e.end()) {
        if (!AssetDetail::ReadVector(*it, v, 3, error))
            return load.Fail("rotation", error + " (Euler degrees)");
        t->SetLocalEulerAngles({v[0], v[1], v[2]});
    }
    if (auto it = e.find("scale"); it != e.end()) {
        if (it->is_number()) {
            // One number scales all axes alike: 2 becomes (2, 2, 2).
            t->SetLocalScale(glm::vec3(it->get<float>()));
        } else {
            if (!AssetDetail::ReadVector(*it, v, 3, error))
                return load.Fail("scale", error + " or one number");
            t->SetLocalScale({v[0], v[1], v[2]});
        }
    }
    if (auto it = e.find("name"); it != e.end()) {
        if (!it->is_string()) return load.Fail("name", "expected a text");
        o->SetName(it->get<std::string>());
    }
    if (auto it = e.find("tag"); it != e.end()) {
        if (!it->is_string()) return load.Fail("tag", "expected a text");
        o->SetTag(it->get<std::string>());
    }
    if (auto it = e.find("layer"); it != e.end()) {
        if (!it->is_number_integer()) return load.Fail("layer", "expected a whole number");
        o->SetLayer(it->get<int>());
    }
    if (auto it = e.find("active"); it != e.end()) {
        if (!it->is_boolean()) return load.Fail("active", "expected true or false");
        o->SetActive(it->get<bool>());
    }
    return true;
}

// Adds the components in the order listed, reading each one's fields before the next is added.
bool AssetDatabase::ApplyComponents(const Json::Value& list, GameObject* o, AssetLoad& load) {
    if (!list.is_array())
        return load.Fail("components", "expected an array of {\"type\": ..., \"fields\": {...}}");
    for (size_t i = 0; i < list.size(); ++i) {
        const Json::Value& c = list[i];
        auto type = c.find("type");
        if (!c.is_object() || type == c.end() || !type->is_string())
            return load.Fail("components[" + std::to_string(i) + "]",
                             "expected {\"type\": \"Name\", \"fields\": {...}}");
        const ComponentRegistry::Type* info = ComponentRegistry::Find(type->get<std::string>());
        if (!info)
            return load.Fail("components[" + std::to_string(i) + "]",
                             "unknown component type '" + type->get<std::string>() + "'");
        // Puts the component's name into messages while its fields are read. It is cleared
        // afterwards, or later errors about the object would blame this component.
        load.component = info->name;
        Component* added = info->add(o);
        static const Json::Value empty = Json::Value::object();
        auto fields = c.find("fields");
        if (fields != c.end() && !fields->is_object())
            return load.Fail("fields", "expected an object");
        // A component without "fields" is read from an empty object, so both cases go through the
        // same read function.
        FieldArchive archive(fields == c.end() ? empty : *fields, load);
        if (!info->read(added, archive)) return false;
        load.component.clear();
    }
    return true;
}

// Changes components that a template instance already has; it never adds one. Each key is a child
// path, with "" or "." for the instance itself, and its value maps component names to fields.
bool AssetDatabase::ApplyOverrides(const Json::Value& set, GameObject* root, AssetLoad& load) {
    if (!set.is_object())
        return load.Fail("set", "expected {\"child/path\": {\"Component\": {fields}}}");
    std::string basePath = load.objectPath;
    for (auto it = set.begin(); it != set.end(); ++it) {
        GameObject* target = root;
        if (!it.key().empty() && it.key() != ".") {
            Transform* t = root->GetTransform()->Find(it.key());
            if (!t) return load.Fail("set", "no child '" + it.key() + "' in the template");
            target = t->GetGameObject();
        }
        // With basePath "Shop", the key "Door/Hinge" reports errors at "Shop/Door/Hinge" and "."
        // reports them at "Shop".
        load.objectPath = basePath + (it.key().empty() || it.key() == "." ? "" : "/" + it.key());
        if (!it->is_object()) return load.Fail("", "expected {\"Component\": {fields}}");
        for (auto c = it->begin(); c != it->end(); ++c) {
            const ComponentRegistry::Type* info = ComponentRegistry::Find(c.key());
            if (!info) return load.Fail("", "unknown component type '" + c.key() + "'");
            Component* found = nullptr;
            // Takes the first component of exactly this type, so with two of a kind the second
            // cannot be reached from data.
            for (const auto& comp : target->Components())
                if (comp->GetComponentType() == info->componentType) {
                    found = comp.get();
                    break;
                }
            load.component = info->name;
            if (!found) return load.Fail("", "the object has no such component to set");
            if (!c->is_object()) return load.Fail("", "expected an object of fields");
            FieldArchive archive(*c, load);
            if (!info->read(found, archive)) return false;
            load.component.clear();
        }
    }
    load.objectPath = basePath;
    return true;
}

// Builds an object written out in full, depth first: pose, components, then children through
// BuildEntry. An object without a parent is made with CreateTemplate, for scene roots as well;
// LoadSceneFile brings those to life at the end.
bool AssetDatabase::BuildDefinition(const Json::Value& def, Transform* parent, AssetLoad& load,
                                    GameObject*& out) {
    World* world = World::Current();
    // A name that is not a text falls back here only to give messages a path; ApplyPose then
    // rejects it.
    std::string name = def.contains("name") && def["name"].is_string()
                           ? def["name"].get<std::string>()
                           : "GameObject";
    std::string basePath = load.objectPath;
    load.objectPath = basePath.empty() ? name : basePath + "/" + name;
    GameObject* o = parent ? world->CreateGameObject(name, parent) : world->CreateTemplate(name);
    // Set before anything can fail, so the caller can destroy a half-built object.
    out = o;
    // Replaces the null that GetTemplate put in `loading`. Only a template's own root passes the
    // test: children have a parent, and a scene load has no templateName.
    if (!parent && !load.root && !load.templateName.empty()) loading[load.templateName] = o;
    GameObject* previousRoot = load.root;
    // The outermost object stays the root while its children are built.
    if (!load.root) load.root = o;
    if (!ApplyPose(def, o, load)) return false;
    if (auto it = def.find("components"); it != def.end() && !ApplyComponents(*it, o, load))
        return false;
    if (auto it = def.find("children"); it != def.end()) {
        if (!it->is_array()) return load.Fail("children", "expected an array of objects");
        for (const auto& child : *it) {
            GameObject* built = nullptr;
            if (!BuildEntry(child, o->GetTransform(), load, built)) return false;
        }
    }
    for (auto it = def.begin(); it != def.end(); ++it) {
        // "id" and "parent" are accepted because a scene entry without "object" or "template"
        // arrives here whole; LoadSceneFile handles those two keys.
        static const char* known[] = {"name",     "tag",      "layer", "active",
                                      "position", "rotation", "scale", "components",
                                      "children", "id",       "parent"};
        bool isKnown = false;
        for (const char* k : known) isKnown |= it.key() == k;
        if (!isKnown) return load.Fail(it.key(), "unknown key of an object");
    }
    load.root = previousRoot;
    load.objectPath = basePath;
    return true;
}

// An entry takes one of three forms, tested in this order: an "object" written in place, an
// instance of a "template", or a bare definition. Scene entries and children both come through
// here.
bool AssetDatabase::BuildEntry(const Json::Value& entry, Transform* parent, AssetLoad& load,
                               GameObject*& out) {
    if (!entry.is_object()) return load.Fail("", "expected an object");
    if (auto inline_ = entry.find("object"); inline_ != entry.end()) {
        // A scene entry with an object written out in place.
        for (auto it = entry.begin(); it != entry.end(); ++it)
            if (it.key() != "object" && it.key() != "id" && it.key() != "parent")
                return load.Fail(
                    it.key(),
                    "unknown key of a scene entry (pose and fields go inside \"object\")");
        if (!inline_->is_object()) return load.Fail("object", "expected an object");
        return BuildDefinition(*inline_, parent, load, out);
    }
    auto tpl = entry.find("template");
    if (tpl == entry.end()) return BuildDefinition(entry, parent, load, out);

    if (!tpl->is_string()) return load.Fail("template", "expected a template name");
    std::string error;
    // This may read another file in the middle of the current load. GetTemplate uses an AssetLoad
    // of its own, so the place recorded in `load` is not disturbed.
    GameObject* original = GetTemplate(tpl->get<std::string>(), error);
    if (!original) return load.Fail("template", error);
    World* world = World::Current();
    // Inert until the scene (or the template holding it) comes to life.
    GameObject* o = world->Instantiate(original, parent, false, nullptr, nullptr, true);
    out = o;
    std::string basePath = load.objectPath;
    std::string name = entry.contains("name") && entry["name"].is_string()
                           ? entry["name"].get<std::string>()
                           : o->Name();
    load.objectPath = basePath.empty() ? name : basePath + "/" + name;
    GameObject* previousRoot = load.root;
    // The instance becomes the root for its own overrides, even inside another object; the outer
    // root is put back at the end.
    load.root = o;
    if (!ApplyPose(entry, o, load)) return false;
    if (auto it = entry.find("set"); it != entry.end() && !ApplyOverrides(*it, o, load))
        return false;
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        // "components" and "children" are missing on purpose from this list: an instance takes its
        // structure from the template and is adjusted through "set".
        static const char* known[] = {"template", "name",  "tag", "layer", "active", "position",
                                      "rotation", "scale", "set", "id",    "parent"};
        bool isKnown = false;
        for (const char* k : known) isKnown |= it.key() == k;
        if (!isKnown) return load.Fail(it.key(), "unknown key of a template instance");
    }
    load.root = previousRoot;
    load.objectPath = basePath;
    return true;
}

bool AssetDatabase::LoadScene(std::string_view sceneName, std::string& error) {
    if (!IsAssetName(sceneName)) {
        error = "'" + std::string(sceneName) + "' is not a scene name";
        return false;
    }
    return LoadSceneFile(dataDir + "/scenes/" + std::string(sceneName) + ".json", error);
}

// Works in three passes: build every entry, run the fixups, then bring the roots to life. On
// failure the objects built so far are destroyed and the ids forgotten.
bool AssetDatabase::LoadSceneFile(const std::string& path, std::string& error) {
    World* world = World::Current();
    if (!world) {
        error = "no world to load the scene into";
        return false;
    }
    Json::Value doc;
    if (!ReadFile(path, doc, error)) return false;
    auto objects = doc.find("objects");
    if (objects == doc.end() || !objects->is_array()) {
        error = path + ": expected \"objects\": an array of scene objects";
        return false;
    }
    // Forgets the previous scene's ids, so the new file may use them again. The objects themselves
    // are not destroyed here.
    sceneObjects.clear();
    AssetLoad load;
    load.file = path;
    load.assets = this;
    load.findSceneObject = [this](std::string_view id) { return FindSceneObject(id); };

    std::vector<GameObject*> roots;
    // Only entries without a parent are in `roots`; the others hang below one of them.
    auto cleanUp = [&] {
        for (GameObject* r : roots) world->Destroy(r);
        world->FlushDestroyed();
        sceneObjects.clear();
    };
    // Ids first, so that references may point forwards; parents must come before children.
    for (size_t i = 0; i < objects->size(); ++i) {
        const Json::Value& entry = (*objects)[i];
        load.objectPath = "objects[" + std::to_string(i) + "]";
        Transform* parent = nullptr;
        if (entry.is_object())
            if (auto p = entry.find("parent"); p != entry.end()) {
                // An entry's id is stored only after it is built, so naming itself or a later
                // entry as parent fails here.
                GameObject* po = p->is_string() ? FindSceneObject(p->get<std::string>()) : nullptr;
                if (!po) {
                    load.Fail("parent", "no earlier scene object with that id");
                    error = load.error;
                    cleanUp();
                    return false;
                }
                parent = po->GetTransform();
            }
        GameObject* built = nullptr;
        // Each entry starts without a root, so its own object becomes load.root even when it is
        // placed under a parent.
        load.root = nullptr;
        bool ok = BuildEntry(entry, parent, load, built);
        // Recorded before `ok` is looked at, so that cleanUp also reaches an entry that failed
        // half way.
        if (built && !parent) roots.push_back(built);
        if (!ok) {
            error = load.error;
            cleanUp();
            return false;
        }
        if (auto id = entry.find("id"); id != entry.end()) {
            if (!id->is_string() || sceneObjects.count(id->get<std::string>())) {
                load.Fail("id", "ids must be unique texts");
                error = load.error;
                cleanUp();
                return false;
            }
            sceneObjects[id->get<std::string>()] = built;
        }
    }
    // Fixups belong to objects from the whole file, so the last entry's path would point their
    // messages at the wrong place.
    load.objectPath.clear();
    if (!load.RunFixups()) {
        error = load.error;
        cleanUp();
        return false;
    }
    // Comes last so that no object starts before the references are filled in, and a scene that
    // fails to load never starts at all.
    for (GameObject* r : roots) world->BringToLife(r);
    return true;
}

// Knows the ids of the latest scene load only; while that load is building, just those of the
// entries already finished.
GameObject* AssetDatabase::FindSceneObject(std::string_view id) const {
    auto it = sceneObjects.find(std::string(id));
    return it == sceneObjects.end() ? nullptr : it->second.Get();
}
