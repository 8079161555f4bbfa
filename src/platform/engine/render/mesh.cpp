#include "platform/engine/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace engine {

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    if (vertices.size() != vertices_.size()) {
        colors_.clear();
        normals_.clear();
    }
    vertices_ = std::move(vertices);
    revision_ = NewRevision();
}

void Mesh::SetVertices(std::span<const Vector3> vertices) {
    if (vertices.size() != vertices_.size()) {
        colors_.clear();
        normals_.clear();
    }
    vertices_.assign(vertices.begin(), vertices.end());
    revision_ = NewRevision();
}

std::uint64_t Mesh::NewRevision() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void Mesh::RecalculateNormals() {
    // The sums build up in the normals' own storage.
    std::vector<Vector3>& sums = normals_;
    sums.assign(vertices_.size(), Vector3(0.0f));
    for (std::size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        const int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        const int count = vertexCount();
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        // The cross product's length is twice the triangle's area: the weighting comes free.
        const Vector3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        sums[a] += face;
        sums[b] += face;
        sums[c] += face;
    }
    for (Vector3& normal : normals_) {
        const float length = glm::length(normal);
        normal = length > 0.0f ? normal / length : Vector3(0.0f, 0.0f, -1.0f);
    }
}

Mesh Mesh::Strip(float width, float height, int columns, Color bottom, Color top) {
    Mesh mesh;
    columns = std::max(columns, 1);
    for (int i = 0; i <= columns; ++i) {
        const float x = -width * 0.5f + width * static_cast<float>(i) / static_cast<float>(columns);
        mesh.vertices_.emplace_back(x, -height * 0.5f, 0.0f);
        mesh.vertices_.emplace_back(x, height * 0.5f, 0.0f);
        mesh.colors_.push_back(bottom);
        mesh.colors_.push_back(top);
    }
    for (int i = 0; i < columns; ++i) {
        const int b0 = 2 * i, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        mesh.triangles_.insert(mesh.triangles_.end(), {b0, t0, t1, b0, t1, b1});
    }
    mesh.RecalculateNormals();
    return mesh;
}

void FieldTraits<std::shared_ptr<const Mesh>>::Read(const nlohmann::json& j, std::shared_ptr<const Mesh>& out,
                                                    const FieldReader& r) {
    if (!j.is_object()) r.Expected("a mesh {\"vertices\", \"triangles\", \"colors\"} or {\"strip\"}", j);
    for (const auto& [key, value] : j.items()) {
        if (key != "vertices" && key != "triangles" && key != "colors" && key != "strip") {
            r.At(key).Fail("unknown key \"" + key + "\" of a mesh");
        }
    }
    if (j.contains("strip")) {
        const nlohmann::json& s = j["strip"];
        const FieldReader at = r.At("strip");
        if (!s.is_object()) at.Expected("{\"width\", \"height\", \"columns\", \"bottom\", \"top\"}", s);
        float width = 1.0f, height = 1.0f;
        int columns = 1;
        Color bottom(1.0f), top(1.0f);
        for (const auto& [key, value] : s.items()) {
            if (key == "width") FieldTraits<float>::Read(value, width, at.At(key));
            else if (key == "height") FieldTraits<float>::Read(value, height, at.At(key));
            else if (key == "columns") FieldTraits<int>::Read(value, columns, at.At(key));
            else if (key == "bottom") FieldTraits<Color>::Read(value, bottom, at.At(key));
            else if (key == "top") FieldTraits<Color>::Read(value, top, at.At(key));
            else at.At(key).Fail("unknown key \"" + key + "\" of a strip");
        }
        if (columns < 1 || columns > 10000) at.At("columns").Fail("expected 1 to 10000 columns");
        out = std::make_shared<const Mesh>(Mesh::Strip(width, height, columns, bottom, top));
        return;
    }
    Mesh mesh;
    std::vector<Vector3> vertices;
    std::vector<int> triangles;
    std::vector<Color> colors;
    if (j.contains("vertices")) FieldTraits<std::vector<Vector3>>::Read(j["vertices"], vertices, r.At("vertices"));
    if (j.contains("triangles")) FieldTraits<std::vector<int>>::Read(j["triangles"], triangles, r.At("triangles"));
    if (j.contains("colors")) FieldTraits<std::vector<Color>>::Read(j["colors"], colors, r.At("colors"));
    if (triangles.size() % 3 != 0) r.At("triangles").Fail("expected a multiple of 3 vertex indices");
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        if (triangles[i] < 0 || triangles[i] >= static_cast<int>(vertices.size())) {
            r.At("triangles").At(i).Fail("vertex index " + std::to_string(triangles[i]) + " out of range");
        }
    }
    mesh.SetVertices(std::move(vertices));
    mesh.SetTriangles(std::move(triangles));
    mesh.SetColors(std::move(colors));
    mesh.RecalculateNormals();
    out = std::make_shared<const Mesh>(std::move(mesh));
}

}  // namespace engine
