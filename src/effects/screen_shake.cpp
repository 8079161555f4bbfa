#include "effects/screen_shake.h"

#include <algorithm>
#include <cmath>

#include "effects/perlin_noise.h"
#include "effects/reduced_motion.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/core/time.h"
#include "platform/engine/scenefile/scene_methods.h"

ENGINE_REGISTER_COMPONENT(ScreenShake, "ScreenShake")
ENGINE_REGISTER_METHOD(ScreenShake, "InduceStress", &ScreenShake::InduceStress)

void ScreenShake::Reflect(engine::FieldList<ScreenShake>& fields) {
    fields.Field("maximumTranslationShake", &ScreenShake::maximumTranslationShake)
        .Field("maximumAngularShake", &ScreenShake::maximumAngularShake)
        .Field("frequency", &ScreenShake::frequency)
        .Field("traumaExponent", &ScreenShake::traumaExponent)
        .Field("recoverySpeed", &ScreenShake::recoverySpeed);
}

void ScreenShake::Awake() {
    seed = engine::Random::Presentation().Value();
    instance = engine::Ref<ScreenShake>(this);
}

void ScreenShake::InduceStress(float stress) { trauma = std::clamp(trauma + stress, 0.0f, 1.0f); }

void ScreenShake::Update() {
    const float shake = ReducedMotion::On() ? 0.0f : std::pow(trauma, traumaExponent);
    engine::Transform& t = transform();
    if (shake == 0.0f) {
        t.SetLocalPosition(engine::Vector3(0.0f));
        t.SetLocalRotation(engine::kIdentityRotation);
    } else {
        const float u = engine::Time::GameTime() * frequency;
        float n[6];
        for (int k = 0; k < 6; ++k) n[k] = 2.0f * PerlinNoise(seed + static_cast<float>(k), u) - 1.0f;
        t.SetLocalPosition(maximumTranslationShake * engine::Vector3(n[0], n[1], n[2]) * shake);
        t.SetLocalRotation(engine::EulerDegrees(maximumAngularShake * engine::Vector3(n[3], n[4], n[5]) * shake));
    }
    trauma = std::clamp(trauma - recoverySpeed * engine::Time::DeltaTime(), 0.0f, 1.0f);
}
