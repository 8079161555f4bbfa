#include "run/audio_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/core/debug_log.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "support/run_scene.h"

namespace {

using engine::Debug;
using SploofGame::AudioManager;
using Lines = std::vector<std::string>;

std::vector<std::string> PlayedClips(const engine::NullAudioOutput& audio) {
    std::vector<std::string> names;
    for (const auto& sound : audio.Played()) names.push_back(sound.clip);
    return names;
}

// A scene with one or more sound objects, each with a sound source and an AudioManager whose
// points clip is `clips[i]`.
void LoadAudioScene(engine::Scene& scene, const std::vector<std::string>& clips) {
    std::string objects;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        if (i) objects += ",";
        objects += R"({"name": "Audio)" + std::to_string(i) + R"(", "components": [{"type": "SoundSource"},
            {"type": "AudioManager", "addpoint": ")" + clips[i] + R"("}]})";
    }
    engine::SceneLoader::LoadText(scene, R"({"objects": [)" + objects + "]}", "audio.json", support::kAssetDir);
}

TEST(AudioManager, EachCueLogsItsLineThenPlaysItsClipOnce) {
    support::RunScene run;
    run.Frames(1);
    AudioManager& audio = run.Get<AudioManager>("Audio");
    struct Cue {
        void (AudioManager::*play)();
        const char* line;
        const char* clip;
    };
    const Cue cues[] = {
        {&AudioManager::PlayPointsAudio, "PLaying points audio.", "point.wav"},
        {&AudioManager::PlayBeatHiScoreAudio, "PLaying high score audio.", "beat_high_score.wav"},
        {&AudioManager::PlayHighScorePointsAudio, "PLaying highscorepoints audio.", "high_score_point.wav"},
        {&AudioManager::playGameOverAudio, "PLaying game over audio.", "game_over.wav"},
        {&AudioManager::PlayMenuShowAudio, "PLaying menu audio.", "menu_swipe.wav"},
        {&AudioManager::PlayWallcollision, "PLaying wall collision audio.", "wall_hit.wav"},
        {&AudioManager::PlayButtonAudio, "PLaying button press audio.", "button.wav"},
    };
    for (const Cue& cue : cues) {
        SCOPED_TRACE(cue.line);
        Debug::StartCapture();
        const std::size_t before = run.audio().Played().size();
        (audio.*cue.play)();
        EXPECT_EQ(Debug::Captured(), (Lines{cue.line}));
        ASSERT_EQ(run.audio().Played().size(), before + 1);
        EXPECT_EQ(run.audio().Played().back().clip, cue.clip);
        EXPECT_EQ(run.audio().Played().back().volume, 1.0f);
    }
    Debug::StopCapture();
}

TEST(AudioManager, PointsInQuickSuccessionOverlap) {
    engine::Scene scene;
    engine::NullAudioOutput& output = engine::NullAudioOutput::Install(scene);
    LoadAudioScene(scene, {"sounds/point.wav"});
    AudioManager::Instance().PlayPointsAudio();
    scene.Frame(1.0 / 60.0);
    AudioManager::Instance().PlayPointsAudio();
    scene.Frame(1.0 / 60.0);
    ASSERT_EQ(output.Played().size(), 2u);
    EXPECT_EQ(output.activeVoices(), 2);
    EXPECT_FALSE(output.Played()[0].finished());
}

TEST(AudioManager, TheOneCreatedLastPlaysEveryCue) {
    engine::Scene scene;
    engine::NullAudioOutput& output = engine::NullAudioOutput::Install(scene);
    LoadAudioScene(scene, {"sounds/point.wav", "sounds/button.wav"});
    AudioManager::Instance().PlayPointsAudio();
    EXPECT_EQ(PlayedClips(output), (Lines{"button.wav"}));
    EXPECT_EQ(AudioManager::Instance().sceneObject(), scene.Find("Audio1"));
}

TEST(AudioManager, ABareOrUnwiredInstanceLogsAndReturns) {
    engine::Scene scene;
    engine::NullAudioOutput& output = engine::NullAudioOutput::Install(scene);
    Debug::StartCapture();
    AudioManager& bare = AudioManager::Instance();
    EXPECT_EQ(bare.sceneObject(), nullptr);
    bare.PlayPointsAudio();
    EXPECT_EQ(Debug::Captured(), (Lines{"PLaying points audio.", "AudioManager: no sound source; addpoint not played"}));

    // A destroyed instance is replaced; one with a source but no clip skips the playing.
    LoadAudioScene(scene, {"sounds/point.wav"});
    Debug::StartCapture();
    AudioManager::Instance().PlayWallcollision();
    EXPECT_EQ(Debug::Captured(),
              (Lines{"PLaying wall collision audio.", "AudioManager: no clip in wallCollision; not played"}));
    scene.Destroy(*scene.Find("Audio0"));
    scene.Frame(1.0 / 60.0);
    EXPECT_EQ(AudioManager::Instance().sceneObject(), nullptr);
    EXPECT_TRUE(output.Played().empty());
    Debug::StopCapture();
}

}  // namespace
