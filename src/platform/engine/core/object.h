// Base of everything the scene owns (scene objects and components), and the checked reference
// that the game keeps to them: an index plus a generation, resolved on every use, so a
// destroyed object reads as dead instead of dangling.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/core/source_place.h"
#include "platform/engine/core/type_names.h"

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
    /// Makes room for `count` objects more than live now, so that making and destroying them
    /// does not grow the lists behind the ids.
    static void ReserveIds(std::size_t count);

    /// Storage of scene objects and components comes from a pool of blocks by size, so that
    /// objects made and destroyed during play reuse it rather than the heap (see block_pool.h).
    static void* operator new(std::size_t size);
    static void operator delete(void* memory, std::size_t size);

protected:
    /// Storage made ahead of use, which takes an id only when Reissue puts it to use.
    struct NoId {};
    explicit Object(NoId) {}
    /// From now on every reference to this object reads as dead.
    void Invalidate();
    /// A new id, as a new object gets, for storage that is used again after Invalidate.
    void Reissue();

private:
    ObjectId id_;
};

/// Ends the program with a message naming the type, whether the reference was ever set, and the
/// place where it was made.
[[noreturn]] void FailDeadReference(const std::string& type, bool wasSet, SourcePlace madeAt);

/// A checked, non-owning reference to a scene object or component. `get` and the bool test
/// read a dead or empty reference as null; `->` and `*` on one end the program with a message
/// (the type, and where the reference was made: for a member, the class that holds it)
/// instead of dereferencing null.
template <typename T>
class Ref {
public:
    Ref(SourcePlace madeAt = SourcePlace::Current()) : madeAt_(madeAt) {}
    Ref(T* target, SourcePlace madeAt = SourcePlace::Current())
        : id_(target ? static_cast<const Object*>(target)->id() : ObjectId{}), madeAt_(madeAt) {}
    Ref(T& target, SourcePlace madeAt = SourcePlace::Current()) : Ref(&target, madeAt) {}
    Ref(const Ref&) = default;
    /// Takes the other's target and keeps this reference's own place, so a designer field that
    /// the scene loader sets still names the component that holds it.
    Ref& operator=(const Ref& other) {
        id_ = other.id_;
        return *this;
    }

    T* get() const { return static_cast<T*>(Object::Resolve(id_)); }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    void reset() { id_ = {}; }
    ObjectId id() const { return id_; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.id_ == b.id_; }

private:
    T* Checked() const {
        T* target = get();
        if (!target) FailDeadReference(TypeName<T>(), id_.index != 0, madeAt_);
        return target;
    }

    ObjectId id_;
    SourcePlace madeAt_;
};

}  // namespace engine
