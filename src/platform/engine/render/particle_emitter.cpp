#include "platform/engine/render/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/scenefile/scene_methods.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/render/tessellation.h"
#include "platform/engine/core/time.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleEmitter, "ParticleEmitter")
ENGINE_REGISTER_METHOD(ParticleEmitter, "Play", &ParticleEmitter::Play)

void ParticleEmitter::Reflect(FieldList<ParticleEmitter>& fields) {
    fields.Field("count", &ParticleEmitter::count_)
        .Field("speed", &ParticleEmitter::speed_)
        .Field("spread", &ParticleEmitter::spread_)
        .Field("lifetime", &ParticleEmitter::lifetime_)
        .Field("gravity", &ParticleEmitter::gravity_)
        .Field("size", &ParticleEmitter::size_)
        .Field("color", &ParticleEmitter::color_)
        .Field("seed", &ParticleEmitter::seed_)
        .Field("playOnAwake", &ParticleEmitter::playOnAwake_)
        .Field("sortingOrder", &ParticleEmitter::sortingOrder_);
}

void ParticleEmitter::OnAfterDeserialize() {
    particles_.reserve(kBurstsAlive * static_cast<std::size_t>(std::max(count_, 0)));
}

void ParticleEmitter::Awake() { random_.seed(static_cast<std::uint32_t>(seed_)); }

void ParticleEmitter::OnEnable() {
    if (playOnAwake_) Play();
}

void ParticleEmitter::Play() {
    const Vector3 origin = sceneObject() ? transform().position() : Vector3(0.0f);
    const Vector3 up = sceneObject() ? transform().up() : Vector3(0, 1, 0);
    const float baseAngle = std::atan2(up.y, up.x);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const int count = std::max(count_, 0);
    // One growth for the whole burst, not one per doubling.
    const std::size_t needed = particles_.size() + static_cast<std::size_t>(count);
    if (needed > particles_.capacity()) particles_.reserve(std::max(needed, 2 * particles_.capacity()));
    for (int i = 0; i < count; ++i) {
        const float angle = baseAngle + (unit(random_) - 0.5f) * spread_ * kDegToRad;
        const float speed = speed_ * (0.5f + 0.5f * unit(random_));
        particles_.push_back({Vector2(origin), Vector2(std::cos(angle), std::sin(angle)) * speed, 0.0f});
    }
}

void ParticleEmitter::Update() {
    const float dt = Time::DeltaTime();
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity_ * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime_; });
}

void ParticleEmitter::DrawInWorld(DrawList& out, const WorldView& view) const {
    if (particles_.empty()) return;
    const float z = sceneObject() ? transform().position().z : 0.0f;
    const Color base = drawColor();
    // One quad a particle, showing a soft disc: a round outline with a fringe would cost dozens
    // of blended triangles for a few pixels.
    const std::shared_ptr<const Sprite>& disc = Sprite::Disc();
    for (const Particle& p : particles_) {
        const float life = lifetime_ > 0.0f ? std::clamp(p.age / lifetime_, 0.0f, 1.0f) : 1.0f;
        // The disc's soft edge reaches a pixel beyond the radius, as the outline's fringe did.
        const float radius = size_ * 0.5f * (1.0f - 0.4f * life) * view.pixelsPerUnit() + 1.0f;
        Color c = base;
        c.a *= 1.0f - life;
        if (!(c.a > 0.0f)) continue;
        tessellation::TexturedQuad(out, disc, view.ToPixels(Vector3(p.position, z)), Vector2(radius), c);
    }
}

}  // namespace engine
