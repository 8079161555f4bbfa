#include "platform/engine/render/mesh_holder.h"

#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/tessellation.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(MeshHolder, "MeshHolder")

void MeshHolder::Reflect(FieldList<MeshHolder>& fields) {
    fields.Field("mesh", &MeshHolder::sharedMesh_)
        .Field("color", &MeshHolder::color_)
        .Field("sortingOrder", &MeshHolder::sortingOrder_);
}

Mesh& MeshHolder::mesh() {
    if (!instance_) instance_ = sharedMesh_ ? *sharedMesh_ : Mesh{};
    return *instance_;
}

void MeshHolder::SetSharedMesh(std::shared_ptr<const Mesh> mesh) {
    sharedMesh_ = std::move(mesh);
    instance_.reset();
}

void MeshHolder::DrawInWorld(DrawList& out, const WorldView& view) const {
    const Mesh* drawn = instance_ ? &*instance_ : sharedMesh_.get();
    if (!drawn || drawn->triangles().empty()) return;
    const Color tint = drawColor();
    const auto& vertices = drawn->vertices();
    const auto& colors = drawn->colors();
    bool opaque = tint.a >= 1.0f && colors.size() >= vertices.size();
    for (std::size_t i = 0; opaque && i < vertices.size(); ++i) opaque = colors[i].a >= 1.0f;
    GeometryBatch& batch = out.Geometry(nullptr, opaque ? BlendMode::Opaque : BlendMode::Blend);
    const int first = static_cast<int>(batch.vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Color c = i < colors.size() ? colors[i] : Color(1.0f);
        batch.AddVertex(view.ToPixels(transform().TransformPoint(vertices[i])), c * tint);
    }
    const auto& triangles = drawn->triangles();
    const int count = drawn->vertexCount();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;  // set by code, unchecked
        const auto& v = batch.vertices;
        if (!tessellation::TriangleInView(out, v[static_cast<std::size_t>(first + a)].position,
                                          v[static_cast<std::size_t>(first + b)].position,
                                          v[static_cast<std::size_t>(first + c)].position)) {
            continue;
        }
        batch.AddTriangle(first + a, first + b, first + c);
    }
}

}  // namespace engine
