// Base of everything the scene owns (scene objects and components), and the checked reference
// that the game keeps to them: an index plus a generation, resolved on every use, so a
// destroyed object reads as dead instead of dangling.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct ObjectId {
    std::uint32_t index = 0;  // 0 is the null id
    std::uint32_t generation = 0;
    friend bool operator==(ObjectId, ObjectId) = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId id() const { return id_; }
    /// The live object behind an id, or nullptr once it has been destroyed.
    static Object* Resolve(ObjectId id);

protected:
    /// From now on every reference to this object reads as dead.
    void Invalidate();

private:
    ObjectId id_;
};

/// A checked, non-owning reference to a scene object or component.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}) {}
    Ref(T& target) : Ref(&target) {}

    T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { id_ = {}; }
    ObjectId id() const { return id_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

private:
    ObjectId id_;
};

}  // namespace engine
