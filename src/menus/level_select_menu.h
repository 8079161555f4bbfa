// A panel of level buttons that fly in one after another shortly after the panel is first shown
// and fly back together when it is switched off. It moves no camera and hands over to nothing;
// what a level button does is wired in the scene.
#pragma once

#include <vector>

#include "platform/engine/core/animation_curve.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"

class LevelSelectMenu : public engine::Component {
public:
    /// One level button: {"go": "Canvas/Levels/Calm", "endPosition": [0, 200, 0]}.
    struct AnimateButton {
        engine::Ref<engine::SceneObject> go;
        engine::Vector3 endPosition{0.0f};
        engine::Vector3 startPosition{0.0f};  // recorded when the panel is created
    };

    static void Reflect(engine::FieldList<LevelSelectMenu>& fields);

    /// Has no effect.
    void Display() {}

    void OnAfterDeserialize() override;
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    void ButtonAnimation(float t, float progress, AnimateButton& button);
    engine::Task FlyIn();

    std::vector<AnimateButton> buttons;
    float buttonAnimationDuration = 0.0f;
    float buttonDelay = 0.0f;
    engine::AnimationCurve buttonAnimationCurve;
};

namespace engine {
template <>
struct FieldTraits<LevelSelectMenu::AnimateButton> {
    static void Read(const nlohmann::json& j, LevelSelectMenu::AnimateButton& out, const FieldReader& r);
};
}  // namespace engine
