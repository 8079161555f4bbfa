// A canvas button that pops out of its anchor point: Display grows it from nothing to `scale`
// while it travels `distance` along `direction`; Hide shrinks it back the same way and can
// report the end. The radial menu clones and configures these.
#pragma once

#include <functional>
#include <memory>

#include "platform/engine/core/animation_curve.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/sprite.h"
#include "platform/engine/ui/button.h"
#include "platform/engine/ui/image.h"

class PopUpButton : public engine::Component {
public:
    static void Reflect(engine::FieldList<PopUpButton>& fields);

    void Display();
    void Hide(std::function<void()> OnComplete);
    /// Hide with no completion action (what a scene file's listener calls as "Hide").
    void Hide() { Hide(nullptr); }
    void Configure(float distance, float duration, engine::Vector3 direction, bool playOnAwake,
                   std::function<void()> OnClick, std::shared_ptr<const engine::Sprite> image);
    void Direction(engine::Vector3 value) { direction = value; }
    /// The clickable part, for wiring done after Configure (null when not set).
    engine::Button* clickable() const { return button.get(); }
    /// Shows `sprite` on the image, when the image is set.
    void ShowSprite(std::shared_ptr<const engine::Sprite> sprite);

    void OnEnable() override;

    /// Consulted by no operation.
    bool hide = false;

private:
    engine::Vector3 EndPosition();
    void AnimateButton(float t, float progress);

    engine::Ref<engine::Button> button;
    engine::Ref<engine::Image> image;
    engine::AnimationCurve animationCurve;
    float duration = 0.0f;
    engine::Vector3 direction{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    engine::Vector3 scale{0.0f};
    engine::Vector3 StartPosition{0.0f};
    engine::Vector3 endPosition{0.0f};
    bool playOnAwake = false;
};
