#include "platform/engine/render/tessellation.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine::tessellation {
namespace {
// Pixels over which an edge fades out. Two, because software rasterisers snap vertices to whole
// pixels: a narrower fringe would collapse and the edge would be hard again.
constexpr float kFringe = 2.0f;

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
}  // namespace

int SegmentsForRadius(float pixelRadius) {
    const float arc = 2.0f * std::numbers::pi_v<float> * std::max(pixelRadius, 0.0f);
    return std::clamp(static_cast<int>(std::ceil(arc / 2.5f)), 12, 180);
}

std::vector<Vector2> EllipseOutline(Vector2 radii, int segments) {
    std::vector<Vector2> points;
    points.reserve(static_cast<std::size_t>(segments));
    for (int i = 0; i < segments; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
        points.emplace_back(std::cos(a) * radii.x, std::sin(a) * radii.y);
    }
    return points;
}

std::vector<Vector2> RoundedRectOutline(Vector2 halfSize, float radius, int cornerSegments) {
    radius = std::clamp(radius, 0.0f, std::min(std::abs(halfSize.x), std::abs(halfSize.y)));
    if (radius <= 0.0f || cornerSegments < 1) {
        return {{halfSize.x, halfSize.y}, {-halfSize.x, halfSize.y}, {-halfSize.x, -halfSize.y}, {halfSize.x, -halfSize.y}};
    }
    const Vector2 inner = glm::abs(halfSize) - Vector2(radius);
    const Vector2 centres[4] = {{inner.x, inner.y}, {-inner.x, inner.y}, {-inner.x, -inner.y}, {inner.x, -inner.y}};
    std::vector<Vector2> points;
    points.reserve(static_cast<std::size_t>(4 * (cornerSegments + 1)));
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= cornerSegments; ++i) {
            const float a = std::numbers::pi_v<float> * 0.5f *
                            (static_cast<float>(corner) + static_cast<float>(i) / static_cast<float>(cornerSegments));
            points.push_back(centres[corner] + Vector2(std::cos(a), std::sin(a)) * radius);
        }
    }
    return points;
}

void FillConvex(GeometryBatch& batch, std::span<const Vector2> outline, Color color, std::span<const Vector2> outlineUvs) {
    // Repeated points (a pill's straight sides have no length) would make zero-area triangles,
    // which rasterisers draw as lines.
    thread_local std::vector<Vector2> kept, keptUvs;
    kept.clear();
    keptUvs.clear();
    const bool textured = outlineUvs.size() == outline.size();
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
    thread_local std::vector<Vector2> normals;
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

    const int first = static_cast<int>(batch.vertices.size());
    const Color clear = Transparent(color);
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 offset = Miter(normals[(i + n - 1) % n], normals[i]) * (kFringe * 0.5f);
        const Vector2 uv = textured ? uvs[i] : Vector2(0.0f);
        batch.AddVertex(points[i] - offset, color, uv);
        batch.AddVertex(points[i] + offset, clear, uv);
    }
    auto inner = [first](std::size_t i) { return first + 2 * static_cast<int>(i); };
    // The inside as a zig-zag strip across the polygon (0, 1, n-1, 2, n-2, ...): its triangles
    // are slabs whose bounding boxes add up to about twice the area, where a fan from the
    // centre makes long thin ones that software rasterisers pay for box by box.
    std::size_t low = 1, high = n - 1;
    std::size_t a = 0, b = low++;
    bool takeHigh = true;
    while (low <= high) {
        const std::size_t c = takeHigh ? high-- : low++;
        batch.AddTriangle(inner(a), inner(b), inner(c));
        a = b;
        b = c;
        takeHigh = !takeHigh;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const int here = inner(i), next = inner((i + 1) % n);
        batch.AddTriangle(here, here + 1, next + 1);
        batch.AddTriangle(here, next + 1, next);
    }
}

void StrokePolyline(GeometryBatch& batch, std::span<const Vector2> points, std::span<const Color> colors, float width) {
    thread_local std::vector<Vector2> kept;
    thread_local std::vector<Color> keptColors;
    kept.clear();
    keptColors.clear();
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!kept.empty() && glm::distance(kept.back(), points[i]) < 1e-3f) continue;
        kept.push_back(points[i]);
        keptColors.push_back(i < colors.size() ? colors[i] : Color(1.0f));
    }
    const std::size_t n = kept.size();
    if (n < 2 || !(width > 0.0f)) return;

    const float fade = std::min(width, 1.0f);
    const float inner = std::max(width * 0.5f - kFringe * 0.5f, 0.0f);
    const float outer = std::max(width, 1.0f) * 0.5f + kFringe * 0.5f;
    const int first = static_cast<int>(batch.vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        const Vector2 before = i > 0 ? Perpendicular(SafeNormalize(kept[i] - kept[i - 1], {1, 0})) : Vector2(0.0f);
        const Vector2 after = i + 1 < n ? Perpendicular(SafeNormalize(kept[i + 1] - kept[i], {1, 0})) : Vector2(0.0f);
        Vector2 miter = i == 0 ? after : i + 1 == n ? before : Miter(before, after);
        if (glm::length(miter) > 4.0f) miter = glm::normalize(miter) * 4.0f;
        Color c = keptColors[i];
        c.a *= fade;
        const Color clear = Transparent(c);
        batch.AddVertex(kept[i] + miter * outer, clear);
        batch.AddVertex(kept[i] + miter * inner, c);
        batch.AddVertex(kept[i] - miter * inner, c);
        batch.AddVertex(kept[i] - miter * outer, clear);
    }
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const int a = first + 4 * static_cast<int>(i);
        const int b = a + 4;
        for (int band = 0; band < 3; ++band) {
            batch.AddTriangle(a + band, b + band, b + band + 1);
            batch.AddTriangle(a + band, b + band + 1, a + band + 1);
        }
    }
}

}  // namespace engine::tessellation
