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
    Palette list = colours;
    std::size_t count = list.size();
    const auto same = std::find(list.begin(), list.end(), current);
    if (same != list.end()) {
        std::copy(same + 1, list.end(), same);
        --count;
    }
    return list[static_cast<std::size_t>(engine::Random::Presentation().Range(0, static_cast<int>(count)))];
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
