// Shapes its object's mesh into a wave profile: every frame the mesh holds each vertex recorded
// on the first frame raised by sin(x * x) * scale (x in the mesh's local units, as radians),
// rewritten with its normals recomputed whenever it does not. The object must carry a MeshHolder.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/math.h"

namespace engine {
class MeshHolder;
}

class WaveGen : public engine::Component {
public:
    static void Reflect(engine::FieldList<WaveGen>& fields);

    void Start() override;
    void Update() override;

private:
    float scale = 0.1f;
    float speed = 1.0f;                       // kept for the designer; the profile does not move
    std::vector<engine::Vector3> baseHeight;  // whole vertex positions of the first frame
    std::vector<engine::Vector3> profile_;    // the positions the profile gives, for profileScale_
    float profileScale_ = 0.0f;
    bool profileMade_ = false;
    std::uint64_t writtenRevision_ = 0;  // the mesh's revision once it was given the profile
    engine::Ref<engine::MeshHolder> meshHolder;
};
