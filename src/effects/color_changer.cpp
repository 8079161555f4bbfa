#include "effects/color_changer.h"

#include <algorithm>

#include "effects/reduced_motion.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/camera.h"

ENGINE_REGISTER_COMPONENT(ColorChanger, "ColorChanger")

void ColorChanger::Start() { StartCoroutine(LerpColor()); }

engine::Color ColorChanger::RandomColorFromList(const engine::Color& current) const {
    // A pick among the other colours: the current one, when listed, is stepped over.
    const auto same = std::find(colours.begin(), colours.end(), current);
    const bool listed = same != colours.end();
    const int others = static_cast<int>(colours.size()) - (listed ? 1 : 0);
    auto pick = static_cast<std::size_t>(engine::Random::Presentation().Range(0, others));
    if (listed && pick >= static_cast<std::size_t>(same - colours.begin())) ++pick;
    return colours[pick];
}

engine::Task ColorChanger::LerpColor() {
    engine::Ref<engine::Camera> camera(engine::Camera::main());
    if (!camera) {
        engine::Debug::Log("ColorChanger: no main camera; the background keeps its colour");
        co_return;
    }
    float progress = 0.0f;
    const float increment = smoothness / duration;
    const engine::Color first = camera->backgroundColor();
    engine::Color colorFrom = first;
    engine::Color colorTo = RandomColorFromList(colorFrom);
    while (enabled()) {
        if (!camera) camera = engine::Ref<engine::Camera>(engine::Camera::main());
        if (!camera) co_return;
        if (ReducedMotion::On()) {
            // Held on the first colour; the drift starts from it again once motion is back.
            if (progress != 0.0f || colorFrom != first) {
                colorFrom = first;
                colorTo = RandomColorFromList(first);
                progress = 0.0f;
            }
            camera->SetBackgroundColor(first);
        } else {
            if (progress >= 1.0f) {
                colorFrom = colorTo;
                colorTo = RandomColorFromList(colorTo);
                progress = 0.0f;
            }
            camera->SetBackgroundColor(engine::LerpUnclamped(colorFrom, colorTo, std::clamp(progress, 0.0f, 1.0f)));
            progress += increment;
        }
        co_await engine::WaitForSeconds(smoothness);
    }
}
