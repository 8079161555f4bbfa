// Gives its object a mesh to draw. The scene's mesh is the shared asset; mesh() hands out the
// object's own instance (copied from the asset on first use), which is what is drawn from then on.
#pragma once

#include <memory>
#include <optional>

#include "platform/engine/core/component_registry.h"
#include "platform/engine/render/drawable.h"
#include "platform/engine/render/mesh.h"

namespace engine {

class MeshHolder : public Drawable {
public:
    static void Reflect(FieldList<MeshHolder>& fields);

    /// The object's own mesh instance, apart from the shared asset.
    Mesh& mesh();
    const std::shared_ptr<const Mesh>& sharedMesh() const { return sharedMesh_; }
    /// Also drops the object's own instance: the next mesh() copies the new asset.
    void SetSharedMesh(std::shared_ptr<const Mesh> mesh);
    /// Recomputes the normals of the object's own mesh.
    void RecalculateNormals() { mesh().RecalculateNormals(); }

    void DrawInWorld(DrawList& out, const WorldView& view) const override;

private:
    std::shared_ptr<const Mesh> sharedMesh_;
    std::optional<Mesh> instance_;
};

}  // namespace engine
