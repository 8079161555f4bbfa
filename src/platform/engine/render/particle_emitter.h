// Bursts of round particles from the object's position: each burst sends `count` particles
// out within `spread` degrees around the object's up axis at `speed` world units a second
// (each between half and full speed), pulled down by `gravity` (world units a second squared);
// they live `lifetime` seconds, shrinking a little and fading out. Particles move in world
// space (they stay behind when the object moves) and are simulated in game time. The random
// spread comes from the emitter's own generator (seeded by "seed"), not the game's. With
// "playOnAwake" a burst goes off whenever the emitter is enabled.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/render/drawable.h"

namespace engine {

class ParticleEmitter : public Drawable {
public:
    static void Reflect(FieldList<ParticleEmitter>& fields);

    /// One burst of `count` particles; earlier particles live on.
    void Play();
    void Clear() { particles_.clear(); }
    int aliveCount() const { return static_cast<int>(particles_.size()); }
    bool isPlaying() const { return !particles_.empty(); }

    void OnAfterDeserialize() override;
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void DrawInWorld(DrawList& out, const WorldView& view) const override;

private:
    static constexpr std::size_t kBurstsAlive = 4;  // bursts the particle list has room for from the start

    struct Particle {
        Vector2 position;
        Vector2 velocity;
        float age;
    };

    int count_ = 12;
    float speed_ = 4.0f;
    float spread_ = 360.0f;
    float lifetime_ = 0.6f;
    float gravity_ = 6.0f;
    float size_ = 0.15f;
    int seed_ = 1;
    bool playOnAwake_ = false;
    std::mt19937 random_;
    std::vector<Particle> particles_;
};

}  // namespace engine
