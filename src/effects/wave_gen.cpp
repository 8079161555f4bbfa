#include "effects/wave_gen.h"

#include <cmath>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/mesh_holder.h"

ENGINE_REGISTER_COMPONENT(WaveGen, "WaveGen")

void WaveGen::Reflect(engine::FieldList<WaveGen>& fields) {
    fields.Field("scale", &WaveGen::scale).Field("speed", &WaveGen::speed);
}

void WaveGen::Start() {
    meshHolder = engine::Ref<engine::MeshHolder>(sceneObject() ? sceneObject()->GetComponent<engine::MeshHolder>() : nullptr);
    if (!meshHolder) {
        engine::Debug::Log("WaveGen on '{}': no mesh holder; nothing to shape", sceneObject() ? sceneObject()->name() : "");
        SetEnabled(false);
    }
}

void WaveGen::Update() {
    if (!meshHolder) return;
    engine::Mesh& mesh = meshHolder->mesh();
    if (baseHeight.empty()) baseHeight = mesh.vertices();
    // Two verbose lines per vertex: formatted only when verbose lines are asked for.
    const bool logging = engine::Debug::VerboseEnabled();
    // The profile is the same every frame while the scale stays: it is worked out again only
    // when the scale changed (or its lines are logged), and the mesh is rewritten only when its
    // vertices are not the profile already (something else moved them).
    bool profileChanged = false;
    if (logging || !profileMade_ || profileScale_ != scale || profile_.size() != baseHeight.size()) {
        profileChanged = true;
        profile_.resize(baseHeight.size());
        for (std::size_t i = 0; i < baseHeight.size(); ++i) {
            const engine::Vector3& base = baseHeight[i];
            if (logging) {
                engine::Debug::Verbose("{}", profile_.size());
                engine::Debug::Verbose("{:f}", std::sin(base.x) * scale);
            }
            profile_[i] = {base.x, base.y + std::sin(base.x * base.x) * scale, base.z};
        }
        profileMade_ = true;
        profileScale_ = scale;
    }
    if (!profileChanged && writtenRevision_ != 0 && mesh.revision() == writtenRevision_) return;  // as it was left
    if (mesh.vertices() == profile_) {
        writtenRevision_ = mesh.revision();
        return;
    }
    mesh.SetVertices(std::span<const engine::Vector3>(profile_));
    mesh.RecalculateNormals();
    writtenRevision_ = mesh.revision();
}
