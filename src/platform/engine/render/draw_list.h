// What one frame draws, in order: triangle batches (per-vertex colours, optionally textured by
// a sprite; opaque ones are written over what lies below, the others blended) and text runs,
// in pixels of the game view with the origin at the top left and y down (the backends'
// convention). The engine fills it from the scene; a backend submits it. Its storage is kept
// from frame to frame, so a frame like the one before allocates nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/core/rect.h"

namespace engine {

class Sprite;

struct DrawVertex {
    Vector2 position{0.0f};
    Color color{1.0f};
    Vector2 uv{0.0f};
};

enum class TextAlignment { Left, Center, Right };

/// One line of text. `anchor` is the point the alignment refers to: the left end, the centre
/// or the right end of the line, vertically in the middle of the line.
struct TextRun {
    std::string text;
    std::string fontFile;
    float pixelSize = 16.0f;  // line height in pixels
    Color color{1.0f};
    Vector2 anchor{0.0f};
    TextAlignment alignment = TextAlignment::Left;
    /// The line's width relative to its height's scale: below 1 when turned away about the
    /// vertical axis, negative when seen from behind (drawn mirrored).
    float widthScale = 1.0f;
};

/// Opaque batches replace the pixels they cover (their colours' alpha is ignored); blended
/// ones are drawn over them by their alpha.
enum class BlendMode { Opaque, Blend };

struct GeometryBatch {
    std::shared_ptr<const Sprite> texture;  // null: untextured
    BlendMode blend = BlendMode::Blend;
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;

    int AddVertex(Vector2 position, Color color, Vector2 uv = Vector2(0.0f)) {
        vertices.push_back({position, color, uv});
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
};

/// A vector with room for `count` values, for the drawing code's scratch storage: made once with
/// room for the largest frames and shapes drawn, so that drawing does not grow it.
template <typename T>
std::vector<T> ReservedVector(std::size_t count) {
    std::vector<T> values;
    values.reserve(count);
    return values;
}

/// Room in scratch storage for the points of the largest outline or line drawn.
inline constexpr std::size_t kScratchPoints = 1024;

class DrawList {
public:
    struct Item {
        enum class Kind { Geometry, Text } kind;
        std::size_t index;  // into geometry() or texts()
    };

    /// Makes room for a busy frame (the game's use up to 42 batches of at most 502 vertices
    /// and 15 texts), so that the first frames do not grow the storage one by one.
    DrawList();

    void Reset(Vector2 viewSize, Color clearColor);

    /// The batch to append triangles to: the last one when it has the same texture and blend
    /// mode and nothing was queued after it, else a new one.
    GeometryBatch& Geometry(const std::shared_ptr<const Sprite>& texture = nullptr, BlendMode blend = BlendMode::Blend);
    void AddText(std::string_view text, std::string_view fontFile, float pixelSize, Color color, Vector2 anchor,
                 TextAlignment alignment, float widthScale = 1.0f);

    Vector2 viewSize() const { return viewSize_; }
    /// Whether a box in pixels overlaps the game view at all.
    bool InView(const Rect& pixels) const {
        return pixels.max.x >= 0.0f && pixels.max.y >= 0.0f && pixels.min.x <= viewSize_.x && pixels.min.y <= viewSize_.y;
    }
    Color clearColor() const { return clearColor_; }
    const std::vector<Item>& items() const { return items_; }
    std::span<const GeometryBatch> geometry() const { return {batches_.data(), usedBatches_}; }
    std::span<const TextRun> texts() const { return {texts_.data(), usedTexts_}; }
    std::size_t triangleCount() const;

private:
    Vector2 viewSize_{0.0f};
    Color clearColor_{0, 0, 0, 1};
    std::vector<Item> items_;
    // Batches and texts beyond the used counts are kept to reuse their storage.
    std::vector<GeometryBatch> batches_;
    std::vector<TextRun> texts_;
    std::size_t usedBatches_ = 0;
    std::size_t usedTexts_ = 0;
};

}  // namespace engine
