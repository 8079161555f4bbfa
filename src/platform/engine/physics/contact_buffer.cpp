#include "platform/engine/physics/internal/contact_buffer.h"

#include <algorithm>
#include <utility>

#include <box2d/b2_body.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>

#include "platform/engine/physics/collider2d.h"

namespace engine {
namespace {
// Reserved so that delivering contacts in a steady world does not allocate.
constexpr std::size_t kReservedPairs = 64;
constexpr std::size_t kReservedEvents = 64;

const Collider2D& ColliderOf(b2Fixture* fixture) {
    return *reinterpret_cast<const Collider2D*>(fixture->GetUserData().pointer);
}

b2AABB BoundsNow(b2Fixture* fixture) {
    b2AABB bounds;
    fixture->GetShape()->ComputeAABB(&bounds, fixture->GetBody()->GetTransform(), 0);
    return bounds;
}

/// Whether `other` passes through the one-way `surface` in this step: it rises relative to it,
/// or its middle is still below the surface's top.
bool PassesThrough(b2Fixture* surface, b2Fixture* other) {
    const float rising = other->GetBody()->GetLinearVelocity().y - surface->GetBody()->GetLinearVelocity().y;
    const b2AABB o = BoundsNow(other);
    const float middle = 0.5f * (o.lowerBound.y + o.upperBound.y);
    return rising > 0.0f || middle < BoundsNow(surface).upperBound.y;
}

bool Before(ObjectId a, ObjectId b) {
    return a.index != b.index ? a.index < b.index : a.generation < b.generation;
}
}  // namespace

ContactBuffer::ContactBuffer() {
    pairs_.reserve(kReservedPairs);
    index_.reserve(kReservedPairs);
    events_.reserve(kReservedEvents);
}

std::size_t ContactBuffer::PairIndex::HomeOf(const PairKey& key) const {
    std::uint64_t h = (std::uint64_t{key.a.index} << 32 | key.a.generation) * 0x9E3779B97F4A7C15ull;
    h ^= (std::uint64_t{key.b.index} << 32 | key.b.generation) + 0x7F4A7C159E3779B9ull + (h << 6) + (h >> 2);
    h ^= h >> 29;
    return static_cast<std::size_t>(h) & (slots_.size() - 1);
}

std::size_t ContactBuffer::PairIndex::SlotOf(const PairKey& key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = HomeOf(key);
    while (slots_[i].place != kNone && !(slots_[i].key == key)) i = (i + 1) & mask;
    return i;
}

void ContactBuffer::PairIndex::reserve(std::size_t pairs) {
    std::size_t capacity = 16;
    while (capacity < 2 * pairs) capacity *= 2;
    if (capacity > slots_.size()) Grow(capacity);
}

void ContactBuffer::PairIndex::Grow(std::size_t capacity) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
    for (const Slot& slot : old) {
        if (slot.place != kNone) slots_[SlotOf(slot.key)] = slot;
    }
}

std::size_t ContactBuffer::PairIndex::find(const PairKey& key) const {
    return slots_.empty() ? kNone : slots_[SlotOf(key)].place;
}

void ContactBuffer::PairIndex::set(const PairKey& key, std::size_t place) {
    if (2 * (count_ + 1) > slots_.size()) Grow(std::max<std::size_t>(16, 2 * slots_.size()));
    Slot& slot = slots_[SlotOf(key)];
    if (slot.place == kNone) ++count_;
    slot = {key, place};
}

void ContactBuffer::PairIndex::erase(const PairKey& key) {
    if (slots_.empty()) return;
    const std::size_t mask = slots_.size() - 1;
    std::size_t hole = SlotOf(key);
    if (slots_[hole].place == kNone) return;
    --count_;
    slots_[hole].place = kNone;
    // Moves back the entries after the hole that would no longer be found past it.
    for (std::size_t j = (hole + 1) & mask; slots_[j].place != kNone; j = (j + 1) & mask) {
        const std::size_t home = HomeOf(slots_[j].key);
        const bool staysAfterHole = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (staysAfterHole) continue;
        slots_[hole] = slots_[j];
        slots_[j].place = kNone;
        hole = j;
    }
}

void ContactBuffer::BeginContact(b2Contact* contact) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const bool trigger = fa->IsSensor() || fb->IsSensor();
    const bool oneWay = ColliderOf(fa).oneWay() || ColliderOf(fb).oneWay();
    Begin(ColliderOf(fa).id(), ColliderOf(fb).id(), trigger, trigger || !oneWay);
}

void ContactBuffer::PreSolve(b2Contact* contact, const b2Manifold*) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    const bool aOneWay = ColliderOf(fa).oneWay();
    if (!aOneWay && !ColliderOf(fb).oneWay()) return;
    if (aOneWay ? PassesThrough(fa, fb) : PassesThrough(fb, fa)) {
        contact->SetEnabled(false);
        return;
    }
    ObjectId a = ColliderOf(fa).id();
    ObjectId b = ColliderOf(fb).id();
    if (Before(b, a)) std::swap(a, b);
    const std::size_t i = Find(a, b);
    if (i < pairs_.size() && !pairs_[i].reported) {
        pairs_[i].reported = true;
        events_.push_back({a, b, true, false, {}});
    }
}

void ContactBuffer::EndContact(b2Contact* contact) {
    End(ColliderOf(contact->GetFixtureA()).id(), ColliderOf(contact->GetFixtureB()).id());
}

std::size_t ContactBuffer::Find(ObjectId a, ObjectId b) const {
    const std::size_t found = index_.find({a, b});
    return found == PairIndex::kNone ? pairs_.size() : found;
}

void ContactBuffer::Remove(std::size_t i) {
    Pair& pair = pairs_[i];
    index_.erase({pair.a, pair.b});
    pair.ended = true;
    ++ended_;
}

void ContactBuffer::Compact() {
    if (ended_ == 0) return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        if (pairs_[i].ended) continue;
        if (kept != i) {
            pairs_[kept] = pairs_[i];
            index_.set({pairs_[kept].a, pairs_[kept].b}, kept);
        }
        ++kept;
    }
    pairs_.resize(kept);
    ended_ = 0;
}

void ContactBuffer::Begin(ObjectId a, ObjectId b, bool trigger, bool reported) {
    if (Before(b, a)) std::swap(a, b);
    const std::size_t i = Find(a, b);
    if (i < pairs_.size()) {
        Pair& pair = pairs_[i];
        ++pair.fixtures;
        pair.held = false;  // touching again after a structural change: no events
        return;
    }
    index_.set(PairKey{a, b}, pairs_.size());
    pairs_.push_back({a, b, 1, trigger, reported, false, 0});
    if (reported) events_.push_back({a, b, true, trigger, {}});
}

void ContactBuffer::End(ObjectId a, ObjectId b) {
    if (Before(b, a)) std::swap(a, b);
    const std::size_t i = Find(a, b);
    if (i == pairs_.size()) return;  // already ended by a collider that left
    Pair& pair = pairs_[i];
    if (--pair.fixtures > 0) return;
    if (holding_ > 0) {
        pair.fixtures = 0;
        if (!pair.held) {
            pair.held = true;
            pair.heldAfter = steps_;
        }
        return;
    }
    if (pair.reported) events_.push_back({pair.a, pair.b, false, pair.trigger, {}});
    Remove(i);
}

void ContactBuffer::StepTaken() {
    ++steps_;
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const Pair& pair = pairs_[i];
        if (!pair.ended && pair.held && pair.fixtures == 0 && pair.heldAfter < steps_) {
            if (pair.reported) events_.push_back({pair.a, pair.b, false, pair.trigger, {}});
            Remove(i);
        }
    }
    Compact();
}

void ContactBuffer::EndPairsOf(ObjectId collider, bool leaving) {
    for (std::size_t i = 0; i < pairs_.size(); ++i) {
        const Pair& pair = pairs_[i];
        if (!pair.ended && (pair.a == collider || pair.b == collider)) {
            if (pair.reported) events_.push_back({pair.a, pair.b, false, pair.trigger, leaving ? collider : ObjectId{}});
            Remove(i);
        }
    }
}

}  // namespace engine
