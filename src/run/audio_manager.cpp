#include "run/audio_manager.h"

#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene_object.h"

namespace SploofGame {

using engine::Debug;

ENGINE_REGISTER_COMPONENT(SploofGame::AudioManager, "AudioManager")

void AudioManager::Reflect(engine::FieldList<AudioManager>& fields) {
    fields.Field("addpoint", &AudioManager::addpoint)
        .Field("beatHighScore", &AudioManager::beatHighScore)
        .Field("newHighScorePoints", &AudioManager::newHighScorePoints)
        .Field("gameOver", &AudioManager::gameOver)
        .Field("menuSwipe", &AudioManager::menuSwipe)
        .Field("wallCollision", &AudioManager::wallCollision)
        .Field("buttonPress", &AudioManager::buttonPress);
}

AudioManager& AudioManager::Instance() {
    return _audioManager.Get();
}

void AudioManager::Awake() {
    _audioManager.Register(*this);
    source = sceneObject()->GetComponent<engine::SoundSource>();
}

void AudioManager::PlayPointsAudio() { Cue("PLaying points audio.", addpoint, "addpoint"); }

void AudioManager::PlayBeatHiScoreAudio() { Cue("PLaying high score audio.", beatHighScore, "beatHighScore"); }

void AudioManager::PlayHighScorePointsAudio() {
    Cue("PLaying highscorepoints audio.", newHighScorePoints, "newHighScorePoints");
}

void AudioManager::playGameOverAudio() { Cue("PLaying game over audio.", gameOver, "gameOver"); }

void AudioManager::PlayMenuShowAudio() { Cue("PLaying menu audio.", menuSwipe, "menuSwipe"); }

void AudioManager::PlayWallcollision() { Cue("PLaying wall collision audio.", wallCollision, "wallCollision"); }

void AudioManager::PlayButtonAudio() { Cue("PLaying button press audio.", buttonPress, "buttonPress"); }

void AudioManager::Cue(std::string_view line, const Clip& clip, std::string_view clipField) {
    Debug::Log(line);
    engine::SoundSource* player = source.get();
    if (!player) {
        Debug::Log("AudioManager: no sound source; {} not played", clipField);
    } else if (!clip) {
        Debug::Log("AudioManager: no clip in {}; not played", clipField);
    } else {
        player->PlayOneShot(clip, 1.0f);
    }
}

}  // namespace SploofGame
