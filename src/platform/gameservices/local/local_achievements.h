// The local player's achievements, <dataDir>/services/achievements.json: for each achievement of
// the configuration (by its service id), whether it is hidden, revealed or unlocked, its
// progress in percent and the date it was unlocked. An achievement that the file does not name
// starts as the configuration says (hidden or revealed, no progress). A change is written in
// the background (localclient::JsonDataFile::SaveInBackground); Get sees it at once.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "platform/gameservices/game_services_settings.h"
#include "platform/localclient/json_data_file.h"

namespace gameservices {

enum class AchievementState { Hidden, Revealed, Unlocked };

struct AchievementRecord {
    AchievementState state = AchievementState::Revealed;
    double percent = 0.0;
    std::string unlockedOn;  // YYYY-MM-DD, once unlocked
};

class LocalAchievements {
public:
    explicit LocalAchievements(const std::filesystem::path& servicesFolder);

    AchievementRecord Get(const ServiceId& achievement) const;
    /// True when it was not unlocked before (an unlock that is already done changes nothing).
    bool Unlock(const ServiceId& achievement, const std::string& date);
    /// A hidden achievement becomes revealed; true when it changed.
    bool Reveal(const ServiceId& achievement);
    /// Raises the progress (0..100; never lowers it). Reaching 100 unlocks: true then.
    bool SetProgress(const ServiceId& achievement, double percent, const std::string& date);

    /// Once a frame: see localclient::JsonDataFile::Poll.
    void Poll(std::chrono::steady_clock::time_point now) { file_.Poll(now); }
    bool Waiting() const { return file_.Waiting(); }
    /// Waits for the last write; false when it failed.
    bool Flush() { return file_.Flush(); }

private:
    struct Entry {
        AchievementRecord record;
        bool stored = false;  // in the file: read from it, or changed since
    };

    void Read(const nlohmann::json& document);
    /// The record of `achievement`, to be changed: it is written to the file from now on.
    AchievementRecord& Changed(const ServiceId& achievement);
    /// The document of the stored records, into text_.
    void Serialize();
    void Save();

    localclient::JsonDataFile file_;
    // Every achievement of the configuration (made at the start, so that a change allocates
    // nothing) and any other that the file names.
    std::map<std::string, Entry, std::less<>> records_;
    std::string text_;  // the document, reused from one write to the next
};

}  // namespace gameservices
