// Turns outlines and polylines in pixels into triangles of a draw batch. Filled shapes and
// lines get a two-pixel fringe that fades to transparent, so that their edges look smooth
// without multisampling.
#pragma once

#include <span>
#include <vector>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/core/math.h"

namespace engine::tessellation {

/// Segments for a round outline of this radius in pixels: about one every 2.5 pixels of arc.
int SegmentsForRadius(float pixelRadius);
/// An ellipse around the origin.
std::vector<Vector2> EllipseOutline(Vector2 radii, int segments);
/// A rectangle of half size `halfSize` around the origin, corners rounded by `radius` (clamped
/// to the half size), each corner an arc of `cornerSegments` steps.
std::vector<Vector2> RoundedRectOutline(Vector2 halfSize, float radius, int cornerSegments);

/// Fills a convex polygon; `uvs` (one per point, or empty) map a batch texture onto it.
void FillConvex(GeometryBatch& batch, std::span<const Vector2> points, Color color,
                std::span<const Vector2> uvs = {});
/// Strokes an open polyline `width` pixels wide, coloured per point. Lines thinner than a
/// pixel are drawn a pixel wide and faded in proportion.
void StrokePolyline(GeometryBatch& batch, std::span<const Vector2> points, std::span<const Color> colors, float width);

}  // namespace engine::tessellation
