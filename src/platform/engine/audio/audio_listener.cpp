#include "platform/engine/audio/audio_listener.h"

namespace engine {
namespace {
bool isMuted = false;
}  // namespace

void AudioListener::SetMuted(bool muted) { isMuted = muted; }

bool AudioListener::muted() { return isMuted; }

}  // namespace engine
