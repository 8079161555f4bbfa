// Triangle mesh data: vertex positions, triangles (three vertex indices each), per-vertex
// colours and normals. A mesh holder draws it; game code may rewrite the vertices every frame.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/scenefile/field_traits.h"
#include "platform/engine/core/math.h"

namespace engine {

class Mesh {
public:
    const std::vector<Vector3>& vertices() const { return vertices_; }
    /// Changes whenever the vertices are set, to a number no other setting of any mesh had (0
    /// for vertices made otherwise): equal revisions mean equal vertices, without comparing them.
    std::uint64_t revision() const { return revision_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    /// Replaces the positions; colours and normals are kept while the count stays the same.
    void SetVertices(std::vector<Vector3> vertices);
    /// The same from a copy, into the storage the mesh holds (no allocation at an equal count).
    void SetVertices(std::span<const Vector3> vertices);
    const std::vector<int>& triangles() const { return triangles_; }
    void SetTriangles(std::vector<int> triangles) { triangles_ = std::move(triangles); }
    /// One colour a vertex; fewer colours than vertices draw the rest white.
    const std::vector<Color>& colors() const { return colors_; }
    void SetColors(std::vector<Color> colors) { colors_ = std::move(colors); }
    const std::vector<Vector3>& normals() const { return normals_; }
    /// Each vertex normal becomes the normalised sum of the normals of the triangles that use
    /// it, weighted by their area; a vertex in no triangle gets (0, 0, -1), facing the camera.
    void RecalculateNormals();

    /// A horizontal band `width` x `height` centred on the origin, `columns` quads across, each
    /// column edge a bottom and a top vertex (bottom first), coloured from `bottom` to `top`.
    static Mesh Strip(float width, float height, int columns, Color bottom, Color top);

private:
    /// A revision not given out before.
    static std::uint64_t NewRevision();

    std::vector<Vector3> vertices_;
    std::uint64_t revision_ = 0;
    std::vector<int> triangles_;
    std::vector<Color> colors_;
    std::vector<Vector3> normals_;
};

/// A mesh field: {"vertices": [[x, y], ...], "triangles": [0, 1, 2, ...], "colors": ["#rrggbb", ...]}
/// or a generated band {"strip": {"width": 12, "height": 2, "columns": 40,
/// "bottom": "#1565c0", "top": "#64b5f6"}}. Triangle indices must name existing vertices.
template <>
struct FieldTraits<std::shared_ptr<const Mesh>> {
    static void Read(const nlohmann::json& j, std::shared_ptr<const Mesh>& out, const FieldReader& r);
};

}  // namespace engine
