// The Box2D contact listener of the physics world (internal): keeps the collider pairs that
// touch, turns Box2D's begin and end callbacks into begin and end events per collider pair,
// and buffers them for delivery once the world is unlocked. It never runs game code.
//
// Pairs are collider pairs (by id), whatever number of fixtures touch: an edge chain touching
// through two segments is one pair. While a structural change is made (a body type switch, a
// fixture rebuilt), pairs that stop touching are held rather than ended: if Box2D finds them
// touching again in the next step they go on without events, otherwise they end after it.
//
// A pair with a one-way collider is reported only from the first step in which its contact
// holds (PreSolve leaves it enabled); a pair that passes through without holding has no events.
//
// Pairs are found through a hash index, and ended pairs leave a gap that the next step closes,
// so that the bookkeeping stays linear in the number of contacts (a pile of bodies that all
// touch each other makes hundreds of thousands of pairs).
#pragma once

#include <box2d/b2_world_callbacks.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/core/object.h"

namespace engine {

struct ContactEvent {
    ObjectId a;
    ObjectId b;
    bool begin = false;
    bool trigger = false;
    ObjectId leaving;  // a side that is leaving the world gets no event
};

class ContactBuffer : public b2ContactListener {
public:
    ContactBuffer();

    void BeginContact(b2Contact* contact) override;
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;

    /// Between these, pairs that stop touching are held.
    void BeginStructuralChange() { ++holding_; }
    void EndStructuralChange() { --holding_; }
    /// After each physics step: pairs held before it that did not touch again in it end.
    void StepTaken();

    /// The pairs of a collider end now; with `leaving`, its side gets no events.
    void EndPairsOf(ObjectId collider, bool leaving);

    int pairCount() const { return static_cast<int>(index_.size()); }
    std::vector<ContactEvent>& events() { return events_; }

private:
    struct Pair {
        ObjectId a;
        ObjectId b;
        int fixtures;  // fixture pairs touching
        bool trigger;
        bool reported;  // its begin event has been sent
        bool held;
        std::uint64_t heldAfter;  // steps taken when it was held
        bool ended = false;       // a gap until the next compaction
    };
    struct PairKey {
        ObjectId a;
        ObjectId b;
        friend bool operator==(const PairKey&, const PairKey&) = default;
    };
    /// Pair keys to places in pairs_: open addressing with linear probing in one array kept
    /// at most half full, so that a pair that begins needs no allocation of its own. Measured
    /// against a reserved std::unordered_map in its place: the same time (bench_physics_step
    /// 2.79 vs 2.74 us a step, the overlapping piles within 3%), but the map's node for each
    /// pair begun made 1,014 of the 36,000 frames of ten minutes of bot play allocate, where
    /// bench_autoplay_run allows none outside Box2D.
    class PairIndex {
    public:
        static constexpr std::size_t kNone = ~std::size_t{0};
        void reserve(std::size_t pairs);
        std::size_t size() const { return count_; }
        std::size_t find(const PairKey& key) const;
        /// Adds the key, or gives it another place when it is there.
        void set(const PairKey& key, std::size_t place);
        void erase(const PairKey& key);

    private:
        struct Slot {
            PairKey key;
            std::size_t place = kNone;  // kNone: empty
        };
        std::size_t HomeOf(const PairKey& key) const;
        std::size_t SlotOf(const PairKey& key) const;  // its slot, or the empty one where it would go
        void Grow(std::size_t capacity);

        std::vector<Slot> slots_;
        std::size_t count_ = 0;
    };

    void Begin(ObjectId a, ObjectId b, bool trigger, bool reported);
    void End(ObjectId a, ObjectId b);
    /// The pair's place in pairs_, or pairs_.size() when it does not touch.
    std::size_t Find(ObjectId a, ObjectId b) const;
    void Remove(std::size_t i);
    /// Closes the gaps of ended pairs, keeping the order of the others.
    void Compact();

    std::vector<Pair> pairs_;
    PairIndex index_;
    std::size_t ended_ = 0;
    std::vector<ContactEvent> events_;
    int holding_ = 0;
    std::uint64_t steps_ = 0;  // physics steps taken
};

}  // namespace engine
