// Drives the local service clients at the start of each frame of the scene it is added to,
// after the input and UI systems (add it after them), with the frame's real time.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/core/scene.h"
#include "platform/localclient/frame_driven.h"

namespace localclient {

class ServicesFrameSystem : public engine::SceneSystem {
public:
    explicit ServicesFrameSystem(std::vector<std::shared_ptr<FrameDriven>> clients) : clients_(std::move(clients)) {}

    void BeginFrame(engine::Scene& scene) override {
        for (const auto& client : clients_) client->BeginFrame(scene, scene.clock().unscaledDeltaTime());
    }

private:
    std::vector<std::shared_ptr<FrameDriven>> clients_;
};

}  // namespace localclient
