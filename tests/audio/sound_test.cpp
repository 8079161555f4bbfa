// Sound clips from WAV files and one-shots on the null output: overlapping copies of one clip
// each play to their end, the voices run out at 32, and bad clips stop the scene load.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/audio/audio_clip.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/audio/sound_source.h"

namespace audio_test {

/// A component with a designer clip, as the game's sound cues have.
class Jukebox : public engine::Component {
public:
    static void Reflect(engine::FieldList<Jukebox>& fields) { fields.Field("clip", &Jukebox::clip); }
    std::shared_ptr<const engine::AudioClip> clip;
};

}  // namespace audio_test

ENGINE_REGISTER_COMPONENT(audio_test::Jukebox, "Jukebox")

namespace audio_test {
namespace {
namespace fs = std::filesystem;
constexpr double kFrame = 1.0 / 60.0;

const char* kScene = R"({"objects": [{"name": "Speaker", "components": [
    {"type": "Jukebox", "clip": "sounds/point.wav"}, {"type": "SoundSource", "volume": 0.8}]}]})";

class SoundTest : public ::testing::Test {
protected:
    SoundTest() : output_(engine::NullAudioOutput::Install(scene_)) {
        engine::SceneLoader::LoadText(scene_, kScene, "sound.json", SPLOOF_ASSET_DIR);
        source_ = scene_.Find("Speaker")->GetComponent<engine::SoundSource>();
        clip_ = scene_.Find("Speaker")->GetComponent<Jukebox>()->clip;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene_.Frame(kFrame);
    }

    engine::Scene scene_;
    engine::NullAudioOutput& output_;
    engine::SoundSource* source_ = nullptr;
    std::shared_ptr<const engine::AudioClip> clip_;
};

TEST_F(SoundTest, ClipFieldHoldsTheDecodedWav) {
    ASSERT_TRUE(clip_);
    EXPECT_EQ(clip_->name(), "point.wav");
    EXPECT_EQ(clip_->frequency(), 22050);
    EXPECT_EQ(clip_->channels(), 1);
    // 16-bit mono: the file's data is two bytes a frame after its 44-byte header.
    EXPECT_EQ(clip_->frameCount(), static_cast<std::int64_t>((fs::file_size(fs::path(SPLOOF_ASSET_DIR) / "sounds/point.wav") - 44) / 2));
}

TEST_F(SoundTest, TwoOneShotsOfOneClipAFrameApartBothPlayToTheirEnd) {
    Frames(1);
    source_->PlayOneShot(clip_);
    Frames(1);
    source_->PlayOneShot(clip_, 0.5f);
    Frames(2);
    ASSERT_EQ(output_.Played().size(), 2u);
    EXPECT_EQ(output_.activeVoices(), 2);  // the first is still playing under the second
    const int frames = static_cast<int>(clip_->length() / kFrame) + 2;
    Frames(frames);
    const auto& played = output_.Played();
    EXPECT_EQ(played[0].startFrame, 1);
    EXPECT_EQ(played[1].startFrame, 2);
    EXPECT_NEAR(played[1].startTime - played[0].startTime, kFrame, 1e-9);
    for (const auto& sound : played) {
        EXPECT_EQ(sound.clip, "point.wav");
        EXPECT_TRUE(sound.finished());
        EXPECT_DOUBLE_EQ(sound.playedSeconds, clip_->length());
    }
    EXPECT_FLOAT_EQ(played[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(played[1].volume, 0.4f);
    EXPECT_EQ(output_.activeVoices(), 0);
}

TEST_F(SoundTest, ThirtyThirdOverlappingOneShotFindsNoVoice) {
    engine::Debug::StartCapture();
    for (int i = 0; i < 33; ++i) source_->PlayOneShot(clip_);
    engine::Debug::StopCapture();
    EXPECT_EQ(output_.Played().size(), 32u);
    EXPECT_EQ(engine::Debug::Captured(), std::vector<std::string>{"Audio: all 32 voices busy, \"point.wav\" not played"});
    Frames(static_cast<int>(clip_->length() / kFrame) + 2);
    source_->PlayOneShot(clip_);
    EXPECT_EQ(output_.Played().size(), 33u);
}

TEST_F(SoundTest, LongPlayKeepsTheLatestSoundsAndCountsThemAll) {
    const int plays = static_cast<int>(engine::NullAudioOutput::kKeptSounds) * 3;
    const int apart = static_cast<int>(clip_->length() / kFrame) + 2;  // each has ended before the next
    for (int i = 0; i < plays; ++i) {
        source_->PlayOneShot(clip_);
        Frames(apart);
    }
    EXPECT_EQ(output_.playCount(), plays);
    EXPECT_EQ(output_.PlayCount("point.wav"), plays);
    EXPECT_EQ(output_.PlayCount("other.wav"), 0);
    const auto& played = output_.Played();
    ASSERT_EQ(played.size(), engine::NullAudioOutput::kKeptSounds);
    for (std::size_t i = 1; i < played.size(); ++i) EXPECT_EQ(played[i].startFrame - played[i - 1].startFrame, apart);
    EXPECT_TRUE(played.back().finished());
    EXPECT_EQ(output_.activeVoices(), 0);
}

TEST_F(SoundTest, PausedOutputHoldsItsSounds) {
    source_->PlayOneShot(clip_);
    output_.SetPaused(true);
    Frames(30);
    EXPECT_EQ(output_.Played()[0].playedSeconds, 0.0);
    output_.SetPaused(false);
    Frames(1);
    EXPECT_NEAR(output_.Played()[0].playedSeconds, kFrame, 1e-9);
}

TEST(SoundSourceTest, WithoutAClipOrAnOutputItPlaysNothingAndSaysSo) {
    engine::Scene scene;
    engine::SceneLoader::LoadText(scene, kScene, "sound.json", SPLOOF_ASSET_DIR);
    auto* source = scene.Find("Speaker")->GetComponent<engine::SoundSource>();
    engine::Debug::StartCapture();
    source->PlayOneShot(nullptr);
    source->PlayOneShot(scene.Find("Speaker")->GetComponent<Jukebox>()->clip);
    engine::Debug::StopCapture();
    EXPECT_EQ(engine::Debug::Captured(), (std::vector<std::string>{"SoundSource: PlayOneShot without a clip",
                                                                    "SoundSource: no audio output, \"point.wav\" not played"}));
}

std::string LoadError(const std::string& clipField, const fs::path& assetRoot) {
    engine::Scene scene;
    try {
        engine::SceneLoader::LoadText(scene, R"({"objects": [{"name": "A", "components": [{"type": "Jukebox", "clip": )" +
                                                 clipField + "}]}]}",
                                      "bad.json", assetRoot);
    } catch (const engine::SceneError& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(SoundClipTest, MissingOrUndecodableWavStopsTheLoadNamingTheFileAndThePlace) {
    const fs::path root = fs::temp_directory_path() / ("sploof-audio-" + std::to_string(::getpid()));
    fs::create_directories(root / "sounds");
    std::ofstream(root / "sounds" / "noise.wav") << "RIFF but not really";
    EXPECT_EQ(LoadError(R"("sounds/gone.wav")", root),
              "bad.json: /objects/0/components/0/clip: missing asset file \"" + (root / "sounds/gone.wav").string() + "\"");
    const std::string undecodable = LoadError(R"("sounds/noise.wav")", root);
    const std::string expected = "bad.json: /objects/0/components/0/clip: cannot decode the sound file \"" +
                                 (root / "sounds/noise.wav").string() + "\": ";
    EXPECT_TRUE(undecodable.starts_with(expected)) << undecodable;
    EXPECT_EQ(LoadError("42", root), "bad.json: /objects/0/components/0/clip: expected the path of a WAV file, found an integer");
    EXPECT_EQ(LoadError("null", root), "(loaded)");
    fs::remove_all(root);
}

}  // namespace
}  // namespace audio_test
