#include "effects/camera_zoom.h"

#include <algorithm>

#include "anim/animation_utility.h"
#include "platform/engine/core/interpolation.h"
#include "platform/engine/core/scene_object.h"

ENGINE_REGISTER_COMPONENT(CameraZoom, "CameraZoom")

void CameraZoom::Reflect(engine::FieldList<CameraZoom>& fields) {
    fields.Field("zoomInAnchor", &CameraZoom::zoomInAnchor).Required()
        .Field("zoomOutAnchor", &CameraZoom::zoomOutAnchor).Required()
        .Field("animationCurve", &CameraZoom::animationCurve)
        .Field("duration", &CameraZoom::duration)
        .Field("zoomOut", &CameraZoom::zoomOut)
        .Field("zoomIn", &CameraZoom::zoomIn);
}

void CameraZoom::Update() {
    if (zoomIn) {
        zoomIn = zoomOut = false;
        ZoomIn();
    }
    if (zoomOut) {
        zoomIn = zoomOut = false;
        ZoomOut();
    }
}

void CameraZoom::ZoomIn() {
    AnimationUtility::CreateAnimationCoRoutine(
        *this, duration, animationCurve, [this](float t, float progress) { ZoomInFunc(t, progress); }, nullptr, false);
}

void CameraZoom::ZoomOut() {
    AnimationUtility::CreateAnimationCoRoutine(
        *this, duration, animationCurve, [this](float t, float progress) { ZoomOutFunc(t, progress); }, nullptr, false);
}

void CameraZoom::ZoomInFunc(float, float progress) { MoveBetween(*zoomOutAnchor, *zoomInAnchor, progress); }

void CameraZoom::ZoomOutFunc(float, float progress) { MoveBetween(*zoomInAnchor, *zoomOutAnchor, progress); }

void CameraZoom::MoveBetween(const engine::SceneObject& from, const engine::SceneObject& to, float progress) {
    transform().SetRotation(engine::NlerpClamped(from.transform().rotation(), to.transform().rotation(), progress));
    transform().SetLocalPosition(engine::LerpUnclamped(from.transform().position(), to.transform().position(), progress));
}
