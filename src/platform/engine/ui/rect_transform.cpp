#include "platform/engine/ui/rect_transform.h"

#include <cmath>
#include <limits>

#include "platform/engine/ui/canvas.h"
#include "platform/engine/core/scene_object.h"

namespace engine {
namespace {
glm::mat3 Translation(Vector2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

/// The object's local rotation and scale seen from the front: the x-y part of its local matrix
/// (a turn about y or x shows as the picture narrowing).
glm::mat3 TurnAndScale(const Transform& t) {
    const glm::mat3 rotation = glm::mat3_cast(t.localRotation());
    const Vector3 scale = t.localScale();
    glm::mat3 m(1.0f);
    m[0] = glm::vec3(Vector2(rotation[0]) * scale.x, 0.0f);
    m[1] = glm::vec3(Vector2(rotation[1]) * scale.y, 0.0f);
    return m;
}

const Transform* ParentOf(const RectTransform& element) {
    return element.sceneObject() ? element.sceneObject()->transform().parent() : nullptr;
}
}  // namespace

ENGINE_REGISTER_COMPONENT(RectTransform, "RectTransform")

void RectTransform::Reflect(FieldList<RectTransform>& fields) {
    fields.Field("anchorMin", &RectTransform::anchorMin_)
        .Field("anchorMax", &RectTransform::anchorMax_)
        .Field("pivot", &RectTransform::pivot_)
        .Field("sizeDelta", &RectTransform::sizeDelta_)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_);
}

Canvas* RectTransform::canvas() const { return sceneObject() ? sceneObject()->GetComponentInParent<Canvas>() : nullptr; }

Rect RectTransform::ParentRect() const {
    const Transform* parent = ParentOf(*this);
    if (!parent) return {};
    if (const Canvas* c = parent->sceneObject().GetComponent<Canvas>()) return c->rect();
    if (const RectTransform* r = parent->sceneObject().GetComponent<RectTransform>()) return r->rect();
    return {};
}

Rect RectTransform::rect() const {
    const Rect parent = ParentRect();
    const Vector2 size = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    const Vector2 min = -pivot_ * size;
    return {min, min + size};
}

glm::mat3 RectTransform::LocalToParent() const {
    const Rect parent = ParentRect();
    // The anchored position is measured from the point of the anchors' span under the pivot.
    const Vector2 anchorPoint = parent.min + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
    const glm::mat3 placement = Translation(anchorPoint + anchoredPosition_);
    return sceneObject() ? placement * TurnAndScale(sceneObject()->transform()) : placement;
}

glm::mat3 RectTransform::LocalToCanvas() const {
    const Transform* parent = ParentOf(*this);
    if (parent && !parent->sceneObject().GetComponent<Canvas>()) {
        if (const RectTransform* r = parent->sceneObject().GetComponent<RectTransform>()) {
            return r->LocalToCanvas() * LocalToParent();
        }
    }
    return LocalToParent();
}

Rect RectTransform::CanvasRect() const {
    const glm::mat3 m = LocalToCanvas();
    const Rect local = rect();
    Rect bounds{Vector2(std::numeric_limits<float>::max()), Vector2(std::numeric_limits<float>::lowest())};
    for (const Vector2 corner : {local.min, local.max, Vector2(local.min.x, local.max.y), Vector2(local.max.x, local.min.y)}) {
        const Vector2 p(m * glm::vec3(corner, 1.0f));
        bounds.min = glm::min(bounds.min, p);
        bounds.max = glm::max(bounds.max, p);
    }
    return bounds;
}

bool RectTransform::ContainsScreenPoint(Vector2 screen, Vector2 viewSize) const {
    const Canvas* c = canvas();
    if (!c || !(viewSize.x > 0.0f)) return false;
    const Vector2 onCanvas = screen / c->PixelsPerUnit(viewSize.x);
    const glm::mat3 m = LocalToCanvas();
    if (std::abs(glm::determinant(m)) < 1e-9f) return false;  // scaled to nothing
    const glm::vec3 local = glm::inverse(m) * glm::vec3(onCanvas, 1.0f);
    return rect().Contains({local.x, local.y});
}

}  // namespace engine
