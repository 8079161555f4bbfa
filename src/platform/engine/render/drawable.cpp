#include "platform/engine/render/drawable.h"

#include <algorithm>

#include "platform/engine/render/camera.h"
#include "platform/engine/core/transform.h"

namespace engine {

WorldView::WorldView(const Camera& camera, Vector2 viewSize)
    : cameraPosition_(camera.transform().position()),
      inverseRotation_(glm::inverse(camera.transform().rotation())),
      viewSize_(viewSize),
      pixelsPerUnit_(viewSize.y / (2.0f * std::max(camera.orthographicSize(), 1e-6f))) {}

Vector2 WorldView::ToPixels(const Vector3& world) const {
    const Vector3 local = inverseRotation_ * (world - cameraPosition_);
    return {viewSize_.x * 0.5f + local.x * pixelsPerUnit_, viewSize_.y * 0.5f - local.y * pixelsPerUnit_};
}

}  // namespace engine
