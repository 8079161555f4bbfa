#include "platform/engine/render/tessellation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/render/sprite.h"

namespace engine::tessellation {
namespace {
// Pixels over which an edge fades out. Two, because software rasterisers snap vertices to whole
// pixels: a narrower fringe would collapse and the edge would be hard again.
constexpr float kFringe = 2.0f;
// Largest distance, in pixels, between a round outline's chords and its arc.
constexpr float kChordError = 0.3f;
constexpr float kOpaqueAlpha = 254.5f / 255.0f;

Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }

Vector2 SafeNormalize(Vector2 v, Vector2 fallback) {
    const float length = glm::length(v);
    return length > 1e-6f ? v / length : fallback;
}

/// The offset of a corner whose two edges have unit normals a and b, such that both edges
/// move by one unit; limited for very sharp corners.
Vector2 Miter(Vector2 a, Vector2 b) {
    const float d = 1.0f + glm::dot(a, b);
    if (d < 0.25f) return SafeNormalize(a + b, a) * 2.0f;
    return (a + b) / d;
}

Color Transparent(Color c) { return {c.r, c.g, c.b, 0.0f}; }

Rect Bounds(std::span<const Vector2> points, float margin) {
    Rect r{points[0], points[0]};
    for (const Vector2& p : points) {
        r.min = glm::min(r.min, p);
        r.max = glm::max(r.max, p);
    }
    r.min -= Vector2(margin);
    r.max += Vector2(margin);
    return r;
}

/// Adds triangle (a, b, c) of `batch` unless it lies wholly outside the view.
void AddVisibleTriangle(const DrawList& out, GeometryBatch& batch, int a, int b, int c) {
    const auto& v = batch.vertices;
    if (!TriangleInView(out, v[static_cast<std::size_t>(a)].position, v[static_cast<std::size_t>(b)].position,
                        v[static_cast<std::size_t>(c)].position)) {
        return;
    }
    batch.AddTriangle(a, b, c);
}
}  // namespace

bool TriangleInView(const DrawList& out, Vector2 a, Vector2 b, Vector2 c) {
    return out.InView({glm::min(a, glm::min(b, c)), glm::max(a, glm::max(b, c))});
}

int SegmentsForRadius(float pixelRadius) {
    if (!(pixelRadius > kChordError)) return 12;
    const float step = 2.0f * std::acos(1.0f - kChordError / pixelRadius);
    return std::clamp(static_cast<int>(std::ceil(2.0f * std::numbers::pi_v<float> / step)), 12, 128);
}

void EllipseOutline(Vector2 radii, int segments, std::vector<Vector2>& out) {
    out.clear();
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        out.emplace_back(std::cos(a) * radii.x, std::sin(a) * radii.y);
    }
}

void RoundedRectOutline(Vector2 halfSize, float radius, int cornerSegments, std::vector<Vector2>& out) {
    out.clear();
    radius = std::clamp(radius, 0.0f, std::min(std::abs(halfSize.x), std::abs(halfSize.y)));
    if (radius <= 0.0f || cornerSegments < 1) {
        out.insert(out.end(), {{halfSize.x, halfSize.y}, {-halfSize.x, halfSize.y}, {-halfSize.x, -halfSize.y},
                               {halfSize.x, -halfSize.y}});
        return;
    }
    const Vector2 inner = glm::abs(halfSize) - Vector2(radius);
    const Vector2 centres[4] = {{inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}, {inner.x, -inner.y}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= cornerSegments; ++i) {
            const float a = std::numbers::pi_v<float> * 0.5f *
                            (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(cornerSegments));
            out.push_back(centres[corner] + Vector2(std::cos(a), std::sin(a)) * radius);
        }
    }
}

void FillConvex(DrawList& out, const std::shared_ptr<const Sprite>& texture, std::span<const Vector2> outline,
                Color color, std::span<const Vector2> outlineUvs) {
    if (outline.size() < 3 || !out.InView(Bounds(outline, kFringe))) return;
    // Repeated points (a pill's straight sides have no length) would make zero-area triangles,
    // which rasterisers draw as lines.
    thread_local std::vector<Vector2> kept = ReservedVector<Vector2>(kScratchPoints),
                                      keptUvs = ReservedVector<Vector2>(kScratchPoints);
    kept.clear();
    keptUvs.clear();
    const bool textured = texture && outlineUvs.size() == outline.size();
    for (std::size_t i = 0; i < outline.size(); ++i) {
        if (!kept.empty() && glm::distance(kept.back(), outline[i]) < 1e-3f) continue;
        kept.push_back(outline[i]);
        if (textured) keptUvs.push_back(outlineUvs[i]);
    }
    while (kept.size() > 1 && glm::distance(kept.back(), kept.front()) < 1e-3f) {
        kept.pop_back();
        if (textured) keptUvs.pop_back();
    }
    const std::span<const Vector2> points = kept, uvs = keptUvs;
    const std::size_t n = points.size();
    if (n < 3) return;
    Vector2 centre(0.0f);
    for (const Vector2& p : points) centre += p;
    centre /= static_cast<float>(n);

    // Outward unit normal of each edge i -> i+1.
    thread_local std::vector<Vector2> normals = ReservedVector<Vector2>(kScratchPoints);
    normals.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 a = points[i], b = points[(i + 1) % n];
        Vector2 normal = SafeNormalize(Perpendicular(b - a), Vector2(0.0f));
        if (glm::dot(normal, (a + b) * 0.5f - centre) < 0.0f) normal = -normal;
        normals[i] = normal;
    }
    for (std::size_t i = 0; i < n; ++i) {  // degenerate edges take their neighbour's normal
        if (normals[i] == Vector2(0.0f)) normals[i] = normals[(i + n - 1) % n];
    }
    thread_local std::vector<Vector2> offsets = ReservedVector<Vector2>(kScratchPoints);
    offsets.resize(n);
    for (std::size_t i = 0; i < n; ++i) offsets[i] = Miter(normals[(i + n - 1) % n], normals[i]) * (kFringe * 0.5f);
    auto uvAt = [&](std::size_t i) { return textured ? uvs[i] : Vector2(0.0f); };
    const std::shared_ptr<const Sprite>& drawnTexture = textured ? texture : nullptr;

    // The inside, inset by half the fringe, as a zig-zag strip across the polygon (0, 1, n-1, 2,
    // n-2, ...): its triangles are slabs whose bounding boxes add up to about twice the area,
    // where a fan from the centre makes long thin ones that software rasterisers pay for box by
    // box.
    const bool opaque = color.a >= kOpaqueAlpha && (!drawnTexture || drawnTexture->opaque());
    {
        GeometryBatch& inside = out.Geometry(drawnTexture, opaque ? BlendMode::Opaque : BlendMode::Blend);
        const int first = static_cast<int>(inside.vertices.size());
        for (std::size_t i = 0; i < n; ++i) inside.AddVertex(points[i] - offsets[i], color, uvAt(i));
        std::size_t low = 1, high = n - 1;
        std::size_t a = 0, b = low++;
        bool takeHigh = true;
        while (low <= high) {
            const std::size_t c = takeHigh ? high-- : low++;
            AddVisibleTriangle(out, inside, first + static_cast<int>(a), first + static_cast<int>(b),
                               first + static_cast<int>(c));
            a = b;
            b = c;
            takeHigh = !takeHigh;
        }
    }
    // The fringe: from the inset outline (full colour) to the outset one (transparent).
    GeometryBatch& fringe = out.Geometry(drawnTexture, BlendMode::Blend);
    const int first = static_cast<int>(fringe.vertices.size());
    const Color clear = Transparent(color);
    for (std::size_t i = 0; i < n; ++i) {
        fringe.AddVertex(points[i] - offsets[i], color, uvAt(i));
        fringe.AddVertex(points[i] + offsets[i], clear, uvAt(i));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int here = first + 2 * static_cast<int>(i), next = first + 2 * static_cast<int>((i + 1) % n);
        AddVisibleTriangle(out, fringe, here, here + 1, next + 1);
        AddVisibleTriangle(out, fringe, here, next + 1, next);
    }
}

void StrokePolyline(DrawList& out, std::span<const Vector2> points, std::span<const Color> colors, float width) {
    if (points.size() < 2 || !(width > 0.0f) || !out.InView(Bounds(points, width + kFringe))) return;
    thread_local std::vector<Vector2> kept = ReservedVector<Vector2>(kScratchPoints);
    thread_local std::vector<Color> keptColors = ReservedVector<Color>(kScratchPoints);
    kept.clear();
    keptColors.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!kept.empty() && glm::distance(kept.back(), points[i]) < 1e-3f) continue;
        kept.push_back(points[i]);
        keptColors.push_back(i < colors.size() ? colors[i] : Color(1.0f));
    }
    const std::size_t n = kept.size();
    if (n < 2) return;

    const float fade = std::min(width, 1.0f);
    const float inner = std::max(width * 0.5f - kFringe * 0.5f, 0.0f);
    const float outer = std::max(width, 1.0f) * 0.5f + kFringe * 0.5f;
    thread_local std::vector<Vector2> miters = ReservedVector<Vector2>(kScratchPoints);
    miters.resize(n);
    bool opaque = inner > 0.0f && fade >= 1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 before = i > 0 ? Perpendicular(SafeNormalize(kept[i] - kept[i - 1], {1, 0})) : Vector2(0.0f);
        const Vector2 after = i + 1 < n ? Perpendicular(SafeNormalize(kept[i + 1] - kept[i], {1, 0})) : Vector2(0.0f);
        Vector2 miter = i == 0 ? after : i + 1 == n ? before : Miter(before, after);
        if (glm::length(miter) > 4.0f) miter = glm::normalize(miter) * 4.0f;
        miters[i] = miter;
        keptColors[i].a *= fade;
        opaque = opaque && keptColors[i].a >= kOpaqueAlpha;
    }
    // Bands across the line, from one side to the other: fringe, core, fringe. The core is
    // opaque when every point's colour is.
    auto band = [&](GeometryBatch& batch, float fromOffset, bool fromClear, float toOffset, bool toClear) {
        const int first = static_cast<int>(batch.vertices.size());
        for (std::size_t i = 0; i < n; ++i) {
            const Color c = keptColors[i];
            batch.AddVertex(kept[i] + miters[i] * fromOffset, fromClear ? Transparent(c) : c);
            batch.AddVertex(kept[i] + miters[i] * toOffset, toClear ? Transparent(c) : c);
        }
        for (std::size_t i = 0; i + 1 < n; ++i) {
            const int a = first + 2 * static_cast<int>(i), b = a + 2;
            AddVisibleTriangle(out, batch, a, b, b + 1);
            AddVisibleTriangle(out, batch, a, b + 1, a + 1);
        }
    };
    if (inner > 0.0f) band(out.Geometry(nullptr, opaque ? BlendMode::Opaque : BlendMode::Blend), inner, false, -inner, false);
    GeometryBatch& fringe = out.Geometry(nullptr, BlendMode::Blend);
    band(fringe, outer, true, inner, false);
    band(fringe, -inner, false, -outer, true);
}

void TexturedQuad(DrawList& out, const std::shared_ptr<const Sprite>& texture, Vector2 centre, Vector2 halfSize,
                  Color color) {
    if (!out.InView({centre - halfSize, centre + halfSize})) return;
    GeometryBatch& batch = out.Geometry(texture, BlendMode::Blend);
    const int a = batch.AddVertex(centre + Vector2(-halfSize.x, -halfSize.y), color, {0.0f, 0.0f});
    const int b = batch.AddVertex(centre + Vector2(halfSize.x, -halfSize.y), color, {1.0f, 0.0f});
    const int c = batch.AddVertex(centre + Vector2(halfSize.x, halfSize.y), color, {1.0f, 1.0f});
    const int d = batch.AddVertex(centre + Vector2(-halfSize.x, halfSize.y), color, {0.0f, 1.0f});
    batch.AddTriangle(a, b, c);
    batch.AddTriangle(a, c, d);
}

}  // namespace engine::tessellation
