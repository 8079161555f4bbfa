#include "platform/engine/audio/audio_system.h"

#include "platform/engine/core/scene.h"

namespace engine {

void AudioSystem::EndFrame(Scene& scene) { output_->Advance(scene.clock().unscaledDeltaTime()); }

}  // namespace engine
