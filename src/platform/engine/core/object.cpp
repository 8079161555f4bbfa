#include "platform/engine/core/object.h"

#include <cstdio>
#include <cstdlib>

#include "platform/engine/core/block_pool.h"

namespace engine {
namespace {
struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct Registry {
    std::vector<Slot> slots{Slot{}};  // slot 0 stays null
    std::vector<std::uint32_t> free;
};

Registry& Objects() {
    static Registry registry;
    return registry;
}
}  // namespace

Object::Object() { Reissue(); }

Object::~Object() { Invalidate(); }

void* Object::operator new(std::size_t size) { return BlockPool::Allocate(size); }

void Object::operator delete(void* memory, std::size_t size) { BlockPool::Free(memory, size); }

void Object::Reissue() {
    Registry& registry = Objects();
    std::uint32_t index;
    if (!registry.free.empty()) {
        index = registry.free.back();
        registry.free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(registry.slots.size());
        registry.slots.emplace_back();
        // The free list never holds more than every slot: grown with them, it never grows alone.
        if (registry.free.capacity() < registry.slots.capacity()) registry.free.reserve(registry.slots.capacity());
    }
    registry.slots[index].object = this;
    id_ = {index, registry.slots[index].generation};
}

void Object::Invalidate() {
    if (id_.index == 0) return;
    Registry& registry = Objects();
    Slot& slot = registry.slots[id_.index];
    slot.object = nullptr;
    ++slot.generation;
    registry.free.push_back(id_.index);
    id_ = {};
}

void Object::ReserveIds(std::size_t count) {
    Registry& registry = Objects();
    registry.slots.reserve(registry.slots.size() - registry.free.size() + count);
    registry.free.reserve(registry.slots.capacity());
}

Object* Object::Resolve(ObjectId id) {
    if (id.index == 0) return nullptr;
    const Registry& registry = Objects();
    if (id.index >= registry.slots.size()) return nullptr;
    const Slot& slot = registry.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}

void FailDeadReference(const std::string& type, bool wasSet, SourcePlace madeAt) {
    std::fprintf(stderr, "Ref<%s> dereferenced while %s (reference made at %s:%u, in %s)\n", type.c_str(),
                 wasSet ? "dead: what it named was destroyed" : "empty: it was never set", madeAt.file,
                 madeAt.line, madeAt.function);
    std::fflush(stderr);
    std::abort();
}

}  // namespace engine
