// Moves its object between two anchor poses along an easing curve, when a trigger flag is found
// set or ZoomIn / ZoomOut is called.
#pragma once

#include "platform/engine/core/animation_curve.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"

class CameraZoom : public engine::Component {
public:
    static void Reflect(engine::FieldList<CameraZoom>& fields);

    void Update() override;
    void ZoomIn();
    void ZoomOut();
    /// The trigger flags, as the editor sets them at run time.
    void SetZoomIn(bool value) { zoomIn = value; }
    void SetZoomOut(bool value) { zoomOut = value; }

private:
    void ZoomInFunc(float t, float progress);
    void ZoomOutFunc(float t, float progress);
    void MoveBetween(const engine::SceneObject& from, const engine::SceneObject& to, float progress);

    engine::Ref<engine::SceneObject> zoomInAnchor;
    engine::Ref<engine::SceneObject> zoomOutAnchor;
    engine::AnimationCurve animationCurve = engine::AnimationCurve::EaseInOut();
    float duration = 1.0f;
    bool zoomOut = false;
    bool zoomIn = false;
};
