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
    std::vector<engine::Vector3>& vertices = profile_;
    vertices.resize(baseHeight.size());
    // Two verbose lines per vertex: formatted only when verbose lines are asked for.
    const bool logging = engine::Debug::VerboseEnabled();
    for (std::size_t i = 0; i < baseHeight.size(); ++i) {
        const engine::Vector3& base = baseHeight[i];
        if (logging) {
            engine::Debug::Verbose("{}", vertices.size());
            engine::Debug::Verbose("{:f}", std::sin(base.x) * scale);
        }
        vertices[i] = {base.x, base.y + std::sin(base.x * base.x) * scale, base.z};
    }
    mesh.SetVertices(std::span<const engine::Vector3>(vertices));
    mesh.RecalculateNormals();
}
