// The game's sound switched on or off as a whole (the player's setting): while muted, sound
// sources hand nothing to the audio output. One for the process, like the device it stands for.
#pragma once

namespace engine {

class AudioListener {
public:
    static void SetMuted(bool muted);
    static bool muted();
};

}  // namespace engine
