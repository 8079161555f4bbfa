// The base of the animated menus: when enabled it moves the camera to its anchor, then flies its
// buttons in one after another; DisplayNextMenu hands the screen to another menu (every button
// flies back at once, a background object slides for one second, then the next menu's object is
// activated and this one's deactivated).
#pragma once

#include <vector>

#include "platform/engine/core/animation_curve.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"
#include "platform/engine/core/object.h"
#include "platform/engine/render/camera.h"

class MenuBack;

class Menu : public engine::Component {
public:
    /// One animated button of the menu, edited in place in the scene file:
    /// {"go": "Canvas/Play", "endPosition": [0, 120, 0]}.
    struct AnimateButton {
        engine::Ref<engine::SceneObject> go;  // a canvas element
        engine::Vector3 endPosition{0.0f};    // anchored position while shown (x, y)
        engine::Vector3 startPosition{0.0f};  // recorded by the entry sequence; the return point
                                              // (stored in the scene for a hand-over before it)
    };

    static void Reflect(engine::FieldList<Menu>& fields);

    void OnAfterDeserialize() override;
    void OnEnable() override;

protected:
    template <typename T>
    static void ReflectMenu(engine::FieldList<T>& fields);

    /// The entry sequence, as a frame-task body for the menu to start.
    engine::Task AnimateButtons();
    void ButtonAnimation(float t, float progress, AnimateButton& button);
    void CameraAnimation(float t, float progress);
    void BackgroundAnimation(float t, float progress);
    /// The hand-over to the menu on `next`. Each button flies back from where it stands, so one
    /// whose entry flight has not started stays where it is.
    void DisplayNextMenu(engine::SceneObject& next);
    /// Stops the camera move, the entry sequence and the flights still running.
    void StopMotions();
    /// Records the camera's world pose as the start of the next camera move.
    void RecordCameraPose();
    /// The camera move to the anchor; on completion, the entry sequence.
    void MoveCameraThenFlyIn();

    std::vector<AnimateButton> buttons;
    float buttonAnimationDuration = 0.0f;
    float buttonDelay = 0.0f;
    engine::AnimationCurve buttonAnimationCurve;
    engine::Ref<engine::SceneObject> cameraAnchor;
    engine::Ref<engine::Camera> _camera;
    float cameraZoomDuration = 0.0f;
    engine::Vector3 cameraStartPosition{0.0f};
    engine::Quaternion cameraStartRotation = engine::kIdentityRotation;
    engine::Ref<engine::SceneObject> backgroundAnimatableObject;
    engine::Ref<engine::SceneObject> backgroundAnimatableObjectStartPosition;
    engine::Ref<engine::SceneObject> backgroundAnimatableObjectEndPosition;

private:
    friend class MenuBack;
};

namespace engine {
template <>
struct FieldTraits<Menu::AnimateButton> {
    static void Read(const nlohmann::json& j, Menu::AnimateButton& out, const FieldReader& r);
};
}  // namespace engine

template <typename T>
void Menu::ReflectMenu(engine::FieldList<T>& fields) {
    fields.Field("buttons", &Menu::buttons)
        .Field("buttonAnimationDuration", &Menu::buttonAnimationDuration)
        .Field("buttonDelay", &Menu::buttonDelay)
        .Field("buttonAnimationCurve", &Menu::buttonAnimationCurve)
        .Field("cameraAnchor", &Menu::cameraAnchor).Required()
        .Field("_camera", &Menu::_camera).Required()
        .Field("cameraZoomDuration", &Menu::cameraZoomDuration)
        .Field("backgroundAnimatableObject", &Menu::backgroundAnimatableObject).Required()
        .Field("backgroundAnimatableObjectStartPosition", &Menu::backgroundAnimatableObjectStartPosition).Required()
        .Field("backgroundAnimatableObjectEndPosition", &Menu::backgroundAnimatableObjectEndPosition).Required();
}
