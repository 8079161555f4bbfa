#include "platform/engine/audio_system.h"

#include "platform/engine/scene.h"

namespace engine {

void AudioSystem::EndFrame(Scene& scene) { output_->Advance(scene.clock().unscaledDeltaTime()); }

}  // namespace engine
