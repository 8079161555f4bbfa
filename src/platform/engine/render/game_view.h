// The game view: a 9:16 portrait picture, letterboxed inside whatever window or image holds it.
#pragma once

#include "platform/engine/core/math.h"
#include "platform/engine/core/rect.h"

namespace engine {

inline constexpr float kGameViewAspect = 9.0f / 16.0f;  // width over height

/// The largest 9:16 rectangle centred in a target of `targetSize` pixels, in whole pixels
/// (origin top left, as windows count them); the rest of the target is the letterbox bars.
Rect LetterboxViewport(Vector2 targetSize);

}  // namespace engine
