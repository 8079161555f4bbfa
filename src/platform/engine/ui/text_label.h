// One line of text in DejaVu Sans (or a font file from the assets). In the world it is anchored
// at the object's position and `fontSize` (the em size) is in world units, 0.5 unless set; on a
// canvas (on an object with a RectTransform) it is laid out in the element's rectangle,
// vertically centred, and `fontSize` is in canvas units, 40 unless set. Both scale with the
// object. A `shadowColor` with some opacity draws the text once more beneath it, moved by
// `shadowOffset` (in the units of `fontSize`), so that it reads on any background.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/render/drawable.h"

namespace engine {

inline constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

template <>
struct FieldTraits<TextAlignment> {
    /// "left", "center" or "right".
    static void Read(const nlohmann::json& j, TextAlignment& out, const FieldReader& r);
};

/// A font field: the path of a .ttf under the asset folder; a missing file stops the load.
struct FontFile {
    std::string path = kDefaultFontFile;
};

template <>
struct FieldTraits<FontFile> {
    static void Read(const nlohmann::json& j, FontFile& out, const FieldReader& r);
};

class TextLabel : public Drawable {
public:
    static void Reflect(FieldList<TextLabel>& fields);

    const std::string& text() const { return text_; }
    /// Copies the text into the label's own storage, which a text of the same length or shorter
    /// reuses.
    void SetText(std::string_view text) { text_.assign(text); }
    /// The em size; 0.5 in the world and 40 on a canvas until set.
    float fontSize() const;
    void SetFontSize(float size) { fontSize_ = size; }
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment) { alignment_ = alignment; }
    const std::string& fontFile() const { return font_.path; }
    Color shadowColor() const { return shadowColor_; }
    Vector2 shadowOffset() const { return shadowOffset_; }

    /// Texts the label will show later (the names a toast shows, say): a renderer readies their
    /// glyphs with the label's own before the label first shows.
    const std::vector<std::string>& textsToCome() const { return textsToCome_; }
    void SetTextsToCome(std::vector<std::string> texts) { textsToCome_ = std::move(texts); }

    /// The line height in pixels the label is drawn at, in the world or on a canvas.
    float PixelSizeInWorld(const WorldView& view) const;
    float PixelSizeOnCanvas(const CanvasPlacement& placement) const;
    void DrawInWorld(DrawList& out, const WorldView& view) const override;
    void DrawOnCanvas(DrawList& out, const CanvasPlacement& placement) const override;

private:
    /// The shadow's colour, as transparent as the text is.
    Color ShadowDrawColor() const;

    std::string text_;
    float fontSize_ = 0.0f;  // 0: the default of where the label sits
    TextAlignment alignment_ = TextAlignment::Center;
    FontFile font_;
    Color shadowColor_{0.0f};  // transparent: no shadow
    Vector2 shadowOffset_{0.0f};
    std::vector<std::string> textsToCome_;
};

}  // namespace engine
