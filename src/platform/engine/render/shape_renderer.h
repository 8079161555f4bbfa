// A filled shape centred on the object: a circle (size is the diameter on each axis, so an
// ellipse when they differ), a rectangle or a rounded rectangle, in world units scaled by the
// transform, in a colour or showing an image (tinted by the colour). Edges are smoothed.
#pragma once

#include <memory>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/render/sprite.h"

namespace engine {

enum class ShapeKind { Circle, Rectangle, RoundedRectangle };

template <>
struct FieldTraits<ShapeKind> {
    /// "circle", "rectangle" or "roundedRectangle".
    static void Read(const nlohmann::json& j, ShapeKind& out, const FieldReader& r);
};

class ShapeRenderer : public Drawable {
public:
    static void Reflect(FieldList<ShapeRenderer>& fields);

    ShapeKind shape() const { return shape_; }
    void SetShape(ShapeKind shape) { shape_ = shape; }
    Vector2 size() const { return size_; }
    void SetSize(Vector2 size) { size_ = size; }
    float cornerRadius() const { return cornerRadius_; }
    void SetCornerRadius(float radius) { cornerRadius_ = radius; }
    const std::shared_ptr<const Sprite>& sprite() const { return image_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite) { image_ = std::move(sprite); }

    void DrawInWorld(DrawList& out, const WorldView& view) const override;

private:
    ShapeKind shape_ = ShapeKind::Circle;
    Vector2 size_{1.0f, 1.0f};
    float cornerRadius_ = 0.2f;
    std::shared_ptr<const Sprite> image_;
};

}  // namespace engine
