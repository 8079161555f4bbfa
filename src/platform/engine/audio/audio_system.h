// The scene's link to its audio output: sound sources play through it, and it advances the
// output once a frame. A scene without one plays nothing.
#pragma once

#include <memory>

#include "platform/engine/audio/audio_output.h"
#include "platform/engine/core/scene_system.h"

namespace engine {

class AudioSystem : public SceneSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioOutput> output) : output_(std::move(output)) {}

    AudioOutput& output() { return *output_; }
    void EndFrame(Scene& scene) override;

private:
    std::unique_ptr<AudioOutput> output_;
};

}  // namespace engine
