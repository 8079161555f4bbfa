// The game's sound cues: each cue writes its line to the debug log and plays its designer clip
// once on the sound source beside this component, mixed over whatever is already playing.
#pragma once

#include <memory>
#include <string_view>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/component.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/single_instance.h"
#include "platform/engine/audio/sound_source.h"

namespace SploofGame {

class AudioManager : public engine::Component {
public:
    static void Reflect(engine::FieldList<AudioManager>& fields);

    /// The AudioManager created last, or a new bare one (no clips, no sound source, on no scene
    /// object) when that one has been destroyed or none was created.
    static AudioManager& Instance();

    void PlayPointsAudio();
    void PlayBeatHiScoreAudio();
    void PlayHighScorePointsAudio();
    void playGameOverAudio();
    void PlayMenuShowAudio();
    void PlayWallcollision();
    void PlayButtonAudio();

    void Awake() override;

private:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    /// Writes the cue's line, then plays the clip; an empty clip or a missing sound source is
    /// skipped with one more line.
    void Cue(std::string_view line, const Clip& clip, std::string_view clipField);

    Clip addpoint;
    Clip beatHighScore;
    Clip newHighScorePoints;
    Clip gameOver;
    Clip menuSwipe;
    Clip wallCollision;
    Clip buttonPress;
    engine::Ref<engine::SoundSource> source;

    static inline engine::SingleInstance<AudioManager> _audioManager;
};

}  // namespace SploofGame
