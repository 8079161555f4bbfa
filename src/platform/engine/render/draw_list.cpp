#include "platform/engine/render/draw_list.h"

namespace engine {

void DrawList::Reset(Vector2 viewSize, Color clearColor) {
    viewSize_ = viewSize;
    clearColor_ = clearColor;
    items_.clear();
    texts_.clear();
    for (std::size_t i = 0; i < usedBatches_; ++i) {
        batches_[i].vertices.clear();
        batches_[i].indices.clear();
        batches_[i].texture.reset();
    }
    usedBatches_ = 0;
}

GeometryBatch& DrawList::Geometry(const std::shared_ptr<const Sprite>& texture) {
    if (!items_.empty() && items_.back().kind == Item::Kind::Geometry && batches_[usedBatches_ - 1].texture == texture) {
        return batches_[usedBatches_ - 1];
    }
    if (usedBatches_ == batches_.size()) batches_.emplace_back();
    GeometryBatch& batch = batches_[usedBatches_];
    batch.texture = texture;
    items_.push_back({Item::Kind::Geometry, usedBatches_++});
    return batch;
}

void DrawList::AddText(TextRun run) {
    if (run.text.empty()) return;
    texts_.push_back(std::move(run));
    items_.push_back({Item::Kind::Text, texts_.size() - 1});
}

std::size_t DrawList::triangleCount() const {
    std::size_t count = 0;
    for (const GeometryBatch& b : geometry()) count += b.indices.size() / 3;
    return count;
}

}  // namespace engine
