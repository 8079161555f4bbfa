// Drifts the main camera's background colour for ever: it fades from the current colour to a
// colour of a fixed palette, and on arrival picks the next one, never the colour just reached.
// With reduced motion on, the background keeps the colour it had when the fading began.
#pragma once

#include <array>

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/task.h"

class ColorChanger : public engine::Component {
public:
    using Palette = std::array<engine::Color, 7>;

    void Start() override;

    /// A palette colour other than `current` (the first palette entry equal to it is left out),
    /// each of the others equally likely.
    engine::Color RandomColorFromList(const engine::Color& current) const;
    const Palette& palette() const { return colours; }

private:
    engine::Task LerpColor();

    float duration = 5.0f;
    float smoothness = 0.02f;
    Palette colours{{
        {0.0f, 0.0f, 1.0f, 1.0f},                             // blue
        {0.0f, 1.0f, 1.0f, 1.0f},                             // cyan
        {0.0f, 1.0f, 0.0f, 1.0f},                             // green
        {0.5f, 0.5f, 0.5f, 1.0f},                             // gray
        {1.0f, 0.0f, 1.0f, 1.0f},                             // magenta
        {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f},         // yellow
        {1.0f, 1.0f, 1.0f, 1.0f},                             // white
    }};
};
