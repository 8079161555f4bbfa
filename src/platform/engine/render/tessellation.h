// Turns outlines and polylines in pixels into triangles of a draw list. Filled shapes and lines
// get a two-pixel fringe that fades to transparent, so that their edges look smooth without
// multisampling; their insides go to opaque batches when nothing in them is translucent, and
// only the fringe is blended. Triangles that miss the game view are left out.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/core/math.h"

namespace engine {
class Sprite;
}

namespace engine::tessellation {

/// Segments for a round outline of this radius in pixels: enough that no chord strays more
/// than about a third of a pixel from the arc.
int SegmentsForRadius(float pixelRadius);
/// An ellipse around the origin, into `out` (replacing what it held).
void EllipseOutline(Vector2 radii, int segments, std::vector<Vector2>& out);
/// A rectangle of half size `halfSize` around the origin, corners rounded by `radius` (clamped
/// to the half size), each corner an arc of `cornerSegments` steps, into `out`.
void RoundedRectOutline(Vector2 halfSize, float radius, int cornerSegments, std::vector<Vector2>& out);

/// Fills a convex polygon; `uvs` (one per point, or empty) map `texture` onto it.
void FillConvex(DrawList& out, const std::shared_ptr<const Sprite>& texture, std::span<const Vector2> points,
                Color color, std::span<const Vector2> uvs = {});
/// Strokes an open polyline `width` pixels wide, coloured per point. Lines thinner than a
/// pixel are drawn a pixel wide and faded in proportion.
void StrokePolyline(DrawList& out, std::span<const Vector2> points, std::span<const Color> colors, float width);
/// A textured quad: `centre` and `halfSize` in pixels, the whole texture on it, tinted.
void TexturedQuad(DrawList& out, const std::shared_ptr<const Sprite>& texture, Vector2 centre, Vector2 halfSize,
                  Color color);

/// Whether a triangle's bounding box overlaps the game view.
bool TriangleInView(const DrawList& out, Vector2 a, Vector2 b, Vector2 c);

}  // namespace engine::tessellation
