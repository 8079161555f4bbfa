// Turns a scene into the frame's draw list: the main camera's background, the world drawables
// seen by the main camera in sorting order, then every canvas's elements in hierarchy order.
#pragma once

#include <memory>
#include <vector>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/core/math.h"

namespace engine {

class Scene;
class Sprite;

/// Fills `out` (reset first) for a game view of `viewSize` pixels.
void DrawScene(const Scene& scene, Vector2 viewSize, DrawList& out);

/// Fills `out` (reset first) with the text runs only of every text label in the scene, shown or
/// hidden, where the view would show them or not, at the sizes they would be drawn at now: for
/// readying a renderer's fonts before the labels first show.
void DrawSceneTexts(const Scene& scene, Vector2 viewSize, DrawList& out);

/// Fills `out` (cleared first) with the sprite of every image and shape in the scene, shown or
/// hidden: for readying a renderer's textures before they first show.
void SceneSprites(const Scene& scene, std::vector<std::shared_ptr<const Sprite>>& out);

}  // namespace engine
