#include "platform/engine/render/game_view.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect LetterboxViewport(Vector2 targetSize) {
    const float width = std::max(targetSize.x, 0.0f);
    const float height = std::max(targetSize.y, 0.0f);
    float viewWidth = width, viewHeight = height;
    if (width > height * kGameViewAspect) {
        viewWidth = std::round(height * kGameViewAspect);
    } else {
        viewHeight = std::round(width / kGameViewAspect);
    }
    const Vector2 origin{std::floor((width - viewWidth) * 0.5f), std::floor((height - viewHeight) * 0.5f)};
    return Rect::FromMinSize(origin, {viewWidth, viewHeight});
}

}  // namespace engine
