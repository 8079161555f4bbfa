#include "platform/engine/ui/text_label.h"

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
        .Field("sortingOrder", &TextLabel::sortingOrder_);
}

float TextLabel::fontSize() const {
    if (fontSize_ > 0.0f) return fontSize_;
    const bool onCanvas = sceneObject() && sceneObject()->GetComponent<RectTransform>();
    return onCanvas ? 40.0f : 0.5f;
}

void TextLabel::DrawInWorld(DrawList& out, const WorldView& view) const {
    const float scale = std::abs(transform().lossyScale().y);
    out.AddText(text_, font_.path, fontSize() * scale * view.pixelsPerUnit(), drawColor(),
                view.ToPixels(transform().position()), alignment_);
}

void TextLabel::DrawOnCanvas(DrawList& out, const CanvasPlacement& placement) const {
    const Rect& r = placement.localRect;
    const float x = alignment_ == TextAlignment::Left ? r.min.x : alignment_ == TextAlignment::Right ? r.max.x : r.center().x;
    out.AddText(text_, font_.path, fontSize() * placement.pixelsPerUnit, drawColor(),
                placement.ToPixels({x, r.center().y}), alignment_);
}

}  // namespace engine
