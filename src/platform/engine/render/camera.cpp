#include "platform/engine/render/camera.h"

#include <algorithm>

#include "platform/engine/input/input.h"
#include "platform/engine/core/scene.h"

namespace engine {
namespace {
float PixelsPerUnit(float orthographicSize, Vector2 viewSize) {
    return viewSize.y / (2.0f * std::max(orthographicSize, 1e-6f));
}

Vector2 CurrentViewSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }
}  // namespace

ENGINE_REGISTER_COMPONENT(Camera, "Camera")

void Camera::Reflect(FieldList<Camera>& fields) {
    fields.Field("orthographicSize", &Camera::orthographicSize_).Field("backgroundColor", &Camera::backgroundColor_);
}

Camera* Camera::main() {
    SceneObject* object = Scene::Current().FindWithTag("MainCamera");
    if (!object) return nullptr;
    Camera* camera = object->GetComponent<Camera>();
    return camera && camera->enabled() ? camera : nullptr;
}

Vector2 Camera::WorldToScreenPoint(const Vector3& world, Vector2 viewSize) const {
    const Vector3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float ppu = PixelsPerUnit(orthographicSize_, viewSize);
    return viewSize * 0.5f + Vector2(local) * ppu;
}

Vector3 Camera::ScreenToWorldPoint(Vector2 screen, Vector2 viewSize) const {
    const float ppu = PixelsPerUnit(orthographicSize_, viewSize);
    const Vector2 local = (screen - viewSize * 0.5f) / ppu;
    return transform().position() + transform().rotation() * Vector3(local, 0.0f);
}

Vector2 Camera::WorldToScreenPoint(const Vector3& world) const { return WorldToScreenPoint(world, CurrentViewSize()); }

Vector3 Camera::ScreenToWorldPoint(Vector2 screen) const { return ScreenToWorldPoint(screen, CurrentViewSize()); }

}  // namespace engine
