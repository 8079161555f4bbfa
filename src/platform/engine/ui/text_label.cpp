#include "platform/engine/ui/text_label.h"

#include <glm/matrix.hpp>

#include <cmath>

#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/core/scene_object.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TextLabel, "TextLabel")

void FieldTraits<TextAlignment>::Read(const nlohmann::json& j, TextAlignment& out, const FieldReader& r) {
    const char* expected = "\"left\", \"center\" or \"right\"";
    if (!j.is_string()) r.Expected(expected, j);
    const std::string name = j.get<std::string>();
    if (name == "left") out = TextAlignment::Left;
    else if (name == "center") out = TextAlignment::Center;
    else if (name == "right") out = TextAlignment::Right;
    else r.Expected(expected, j);
}

void FieldTraits<FontFile>::Read(const nlohmann::json& j, FontFile& out, const FieldReader& r) {
    if (!j.is_string()) r.Expected("the path of a font file", j);
    out.path = r.AssetFile(j.get<std::string>()).string();
}

void TextLabel::Reflect(FieldList<TextLabel>& fields) {
    fields.Field("text", &TextLabel::text_)
        .Field("fontSize", &TextLabel::fontSize_)
        .Field("color", &TextLabel::color_)
        .Field("alignment", &TextLabel::alignment_)
        .Field("font", &TextLabel::font_)
        .Field("sortingOrder", &TextLabel::sortingOrder_)
        .Field("shadowColor", &TextLabel::shadowColor_)
        .Field("shadowOffset", &TextLabel::shadowOffset_);
}

float TextLabel::fontSize() const {
    if (fontSize_ > 0.0f) return fontSize_;
    const bool onCanvas = sceneObject() && sceneObject()->GetComponent<RectTransform>();
    return onCanvas ? 40.0f : 0.5f;
}

float TextLabel::PixelSizeInWorld(const WorldView& view) const {
    return fontSize() * std::abs(transform().lossyScale().y) * view.pixelsPerUnit();
}

float TextLabel::PixelSizeOnCanvas(const CanvasPlacement& placement) const { return fontSize() * placement.pixelsPerUnit; }

void TextLabel::DrawInWorld(DrawList& out, const WorldView& view) const {
    const float scale = std::abs(transform().lossyScale().y);
    const float pixelSize = PixelSizeInWorld(view);
    const Vector3 anchor = transform().position();
    const Color shadow = ShadowDrawColor();
    if (shadow.a > 0.0f) {
        out.AddText(text_, font_.path, pixelSize, shadow, view.ToPixels(anchor + Vector3(shadowOffset_ * scale, 0.0f)), alignment_);
    }
    out.AddText(text_, font_.path, pixelSize, drawColor(), view.ToPixels(anchor), alignment_);
}

void TextLabel::DrawOnCanvas(DrawList& out, const CanvasPlacement& placement) const {
    const Rect& r = placement.localRect;
    const float x = alignment_ == TextAlignment::Left ? r.min.x : alignment_ == TextAlignment::Right ? r.max.x : r.center().x;
    const float pixelSize = PixelSizeOnCanvas(placement);
    const Vector2 anchor{x, r.center().y};
    // The line's width for its height: a turn about the vertical axis narrows it, and mirrors
    // it past a quarter turn. The placement maps canvas units (y up) to pixels (y down), so an
    // unturned element's area scale is negative.
    const float height = placement.pixelsPerUnit;
    const float widthScale =
        height > 0.0f ? -glm::determinant(glm::mat2(placement.toPixels)) / (height * height) : 1.0f;
    const Color shadow = ShadowDrawColor();
    if (shadow.a > 0.0f) {
        out.AddText(text_, font_.path, pixelSize, shadow, placement.ToPixels(anchor + shadowOffset_), alignment_, widthScale);
    }
    out.AddText(text_, font_.path, pixelSize, drawColor(), placement.ToPixels(anchor), alignment_, widthScale);
}

Color TextLabel::ShadowDrawColor() const {
    Color shadow = shadowColor_;
    shadow.a *= drawColor().a;
    return shadow;
}

}  // namespace engine
