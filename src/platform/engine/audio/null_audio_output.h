// The audio output without a device: it keeps a virtual mixer of 32 voices advanced by the
// frames' real time, counts every sound started (in all and per clip) and keeps the last few
// with how long each has played, so that tests can assert on what the player would have heard.
// Its memory and its cost per frame stay the same however long it plays.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/audio/audio_output.h"

namespace engine {

class Scene;

class NullAudioOutput : public AudioOutput {
public:
    static constexpr int kVoices = 32;
    /// How many of the latest sounds Played() keeps.
    static constexpr std::size_t kKeptSounds = 64;
    /// Characters of a clip's name each kept entry has room for from the start.
    static constexpr std::size_t kClipNameRoom = 48;

    struct PlayedSound {
        std::string clip;          // the clip's name
        std::int64_t startFrame;   // the frame (Time::FrameCount) in which it started
        double startTime;          // seconds of output time at its start
        double duration;           // the clip's length
        float volume;
        double playedSeconds = 0;  // how far it has played
        bool finished() const { return playedSeconds >= duration; }
    };

    /// Room for the kept sounds (their names included) and a few clips' counts is made here,
    /// not while sounds play.
    NullAudioOutput() : spareNames_(kKeptSounds + kCountedClips) {
        played_.reserve(kKeptSounds);
        clipCounts_.reserve(kCountedClips);
        for (std::string& name : spareNames_) name.reserve(kClipNameRoom);
    }

    /// Gives the scene an audio system with a new null output and returns that output.
    static NullAudioOutput& Install(Scene& scene);

    bool PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volume) override;
    void SetPaused(bool paused) override { paused_ = paused; }
    void Advance(double seconds) override;

    /// The latest sounds started (at most kKeptSounds), oldest first.
    const std::vector<PlayedSound>& Played() const { return played_; }
    /// Sounds started since the output was made, and those of one clip (by its name).
    std::int64_t playCount() const { return playCount_; }
    std::int64_t PlayCount(std::string_view clip) const;
    int activeVoices() const;
    /// Seconds of output time so far (paused time excluded).
    double time() const { return time_; }

private:
    static constexpr std::size_t kCountedClips = 16;  // clips counted without growing the list

    /// A string with room for a clip's name, from the spares while they last.
    std::string SpareName();

    std::vector<PlayedSound> played_;
    std::vector<std::pair<std::string, std::int64_t>> clipCounts_;
    std::vector<std::string> spareNames_;  // name storage for entries yet to be made
    std::array<double, kVoices> voiceEnds_{};  // output time at which each voice falls free
    std::int64_t playCount_ = 0;
    double time_ = 0.0;
    bool paused_ = false;
};

}  // namespace engine
