#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

class GameObject;
class Transform;

// Liveness token shared by an object and every safe reference to it. Non-atomic: the game runs
// on one thread, and references are copied often enough that atomics would show in profiles.
class LifeToken {
public:
    static LifeToken* Create(class Object* owner) { return new LifeToken(owner); }
    void Retain() { ++refs; }
    void Release() {
        if (--refs == 0) delete this;
    }
    bool Alive() const { return owner != nullptr; }
    class Object* Owner() const {
        return owner;
    }
    void Kill() { owner = nullptr; }

private:
    explicit LifeToken(class Object* o) : owner(o) {}
    class Object* owner;
    uint32_t refs = 1;
};

// Base of everything that lives in the world: game objects and their components. An object is
// destroyed at the end of the frame in which Destroy was called; from then on every Ref to it
// reads as empty.
class Object {
public:
    virtual ~Object();

    const std::string& Name() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    uint64_t InstanceId() const { return instanceId; }
    bool IsAlive() const { return life->Alive(); }
    LifeToken* Life() const { return life; }

    // Deferred to the end of the current frame (children and components included).
    static void Destroy(Object* object);
    static void Destroy(GameObject* object, float delaySeconds);
    // Marks a root object so that loading another scene keeps it.
    static void DontDestroyOnLoad(GameObject* object);

protected:
    Object();
    explicit Object(std::string objectName);
    // A copy is a new object with the same name; identity and liveness are never copied.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

private:
    friend class World;
    std::string name;
    uint64_t instanceId;
    LifeToken* life;
};

// Applies fixups to references while an object tree is copied (see World::Instantiate).
class CloneContext {
public:
    static CloneContext* Active() { return active; }
    // True when `original` belongs to the tree being copied, so references to it must follow.
    virtual bool Contains(const Object* original) const = 0;
    virtual void Defer(void* ref, void (*fix)(void* ref, Object* mapped), Object* original) = 0;

protected:
    static inline thread_local CloneContext* active = nullptr;
    friend class World;
};

// A safe reference: reads as empty once its object has been destroyed. References inside an
// object tree that is copied with Instantiate point at the copies.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Assign(object); }
    Ref(const Ref& other) { CopyFrom(other.Get()); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Assign(other.Get());
    }
    Ref(Ref&& other) noexcept : ptr(other.ptr), token(other.token) {
        other.ptr = nullptr;
        other.token = nullptr;
    }
    ~Ref() { Drop(); }

    Ref& operator=(const Ref& other) {
        if (this != &other) {
            T* p = other.Get();
            Drop();
            Assign(p);
        }
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept {
        if (this != &other) {
            Drop();
            ptr = other.ptr;
            token = other.token;
            other.ptr = nullptr;
            other.token = nullptr;
        }
        return *this;
    }
    Ref& operator=(T* object) {
        Drop();
        Assign(object);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Drop();
        return *this;
    }

    T* Get() const { return token && token->Alive() ? ptr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { Drop(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

private:
    static Object* AsObject(T* object) {
        // Interfaces (IItemSource, ...) reach their object by a cross cast.
        if constexpr (std::is_base_of_v<Object, T>)
            return const_cast<Object*>(static_cast<const Object*>(object));
        else
            return dynamic_cast<Object*>(const_cast<std::remove_const_t<T>*>(object));
    }
    void Assign(T* object) {
        Object* o = object ? AsObject(object) : nullptr;
        if (o) {
            ptr = object;
            token = o->Life();
            token->Retain();
        }
    }
    void CopyFrom(T* object) {
        Assign(object);
        CloneContext* ctx = CloneContext::Active();
        if (ctx && token) {
            Object* original = token->Owner();
            if (ctx->Contains(original)) ctx->Defer(this, &Ref::Fix, original);
        }
    }
    static void Fix(void* self, Object* mapped) {
        auto* ref = static_cast<Ref*>(self);
        *ref = dynamic_cast<std::remove_const_t<T>*>(mapped);
    }
    void Drop() {
        if (token) token->Release();
        token = nullptr;
        ptr = nullptr;
    }

    T* ptr = nullptr;
    LifeToken* token = nullptr;
};

// A member that a copy of its component does not share: the copy starts from a fresh,
// default-constructed value. A component keeps its run-time state (registrations, streams,
// subscriptions, caches, links into other systems) in one, usually a struct of it all, and
// copies by default: Instantiate then takes every authored field and none of the rest. A public
// run-time field still assigns, tests and compares as its value.
template <class T>
class PerInstance {
public:
    PerInstance() = default;
    PerInstance(const PerInstance&) : value() {}
    PerInstance& operator=(const PerInstance&) { return *this; }
    PerInstance& operator=(const T& other) {
        value = other;
        return *this;
    }
    explicit operator bool() const { return static_cast<bool>(value); }
    friend bool operator==(const PerInstance& a, const T& b) { return a.value == b; }
    T& operator*() { return value; }
    const T& operator*() const { return value; }
    T* operator->() { return &value; }
    const T* operator->() const { return &value; }
    T& Get() { return value; }
    const T& Get() const { return value; }

private:
    // Value-initialised, so a plain number or pointer starts at zero in the original as in a copy.
    T value{};
};
