// What one frame draws, in order: triangle batches (per-vertex colours, optionally textured by
// a sprite) and text runs, in pixels of the game view with the origin at the top left and y
// down (the backends' convention). The engine fills it from the scene; a backend submits it.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"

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
};

struct GeometryBatch {
    std::shared_ptr<const Sprite> texture;  // null: untextured
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;

    int AddVertex(Vector2 position, Color color, Vector2 uv = Vector2(0.0f)) {
        vertices.push_back({position, color, uv});
        return static_cast<int>(vertices.size()) - 1;
    }
    void AddTriangle(int a, int b, int c) { indices.insert(indices.end(), {a, b, c}); }
};

class DrawList {
public:
    struct Item {
        enum class Kind { Geometry, Text } kind;
        std::size_t index;  // into geometry() or texts()
    };

    void Reset(Vector2 viewSize, Color clearColor);

    /// The batch to append triangles to: the last one when it has the same texture and nothing
    /// was queued after it, else a new one.
    GeometryBatch& Geometry(const std::shared_ptr<const Sprite>& texture = nullptr);
    void AddText(TextRun run);

    Vector2 viewSize() const { return viewSize_; }
    Color clearColor() const { return clearColor_; }
    const std::vector<Item>& items() const { return items_; }
    std::span<const GeometryBatch> geometry() const { return {batches_.data(), usedBatches_}; }
    const std::vector<TextRun>& texts() const { return texts_; }
    std::size_t triangleCount() const;

private:
    Vector2 viewSize_{0.0f};
    Color clearColor_{0, 0, 0, 1};
    std::vector<Item> items_;
    std::vector<GeometryBatch> batches_;
    std::vector<TextRun> texts_;
    std::size_t usedBatches_ = 0;  // batches are kept across frames to reuse their storage
};

}  // namespace engine
