#include "platform/engine/render/draw_list.h"

namespace engine {
namespace {
// Ten minutes of the bot's play drawn used at most 42 batches in a frame, of at most 502
// vertices and 1,122 indices (a filled outline has about 2.2 indices a vertex).
constexpr std::size_t kBatches = 48, kBatchVertices = 512, kBatchIndices = 3 * kBatchVertices, kTexts = 32,
                      kTextCharacters = 64;
}  // namespace

DrawList::DrawList() : items_(ReservedVector<Item>(4 * kBatches)), batches_(kBatches), texts_(kTexts) {
    for (GeometryBatch& batch : batches_) {
        batch.vertices.reserve(kBatchVertices);
        batch.indices.reserve(kBatchIndices);
    }
    for (TextRun& run : texts_) {
        run.text.reserve(kTextCharacters);
        run.fontFile.reserve(kTextCharacters);
    }
}

void DrawList::Reset(Vector2 viewSize, Color clearColor) {
    viewSize_ = viewSize;
    clearColor_ = clearColor;
    items_.clear();
    for (std::size_t i = 0; i < usedBatches_; ++i) {
        batches_[i].vertices.clear();
        batches_[i].indices.clear();
        batches_[i].texture.reset();
    }
    usedBatches_ = 0;
    usedTexts_ = 0;
}

GeometryBatch& DrawList::Geometry(const std::shared_ptr<const Sprite>& texture, BlendMode blend) {
    if (!items_.empty() && items_.back().kind == Item::Kind::Geometry) {
        GeometryBatch& last = batches_[usedBatches_ - 1];
        if (last.texture == texture && last.blend == blend) return last;
    }
    if (usedBatches_ == batches_.size()) batches_.emplace_back();
    GeometryBatch& batch = batches_[usedBatches_];
    batch.texture = texture;
    batch.blend = blend;
    items_.push_back({Item::Kind::Geometry, usedBatches_++});
    return batch;
}

void DrawList::AddText(std::string_view text, std::string_view fontFile, float pixelSize, Color color, Vector2 anchor,
                       TextAlignment alignment, float widthScale) {
    if (text.empty()) return;
    if (usedTexts_ == texts_.size()) texts_.emplace_back();
    TextRun& run = texts_[usedTexts_];
    run.text.assign(text);
    run.fontFile.assign(fontFile);
    run.pixelSize = pixelSize;
    run.color = color;
    run.anchor = anchor;
    run.alignment = alignment;
    run.widthScale = widthScale;
    items_.push_back({Item::Kind::Text, usedTexts_++});
}

std::size_t DrawList::triangleCount() const {
    std::size_t count = 0;
    for (const GeometryBatch& b : geometry()) count += b.indices.size() / 3;
    return count;
}

}  // namespace engine
