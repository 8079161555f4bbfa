#include "platform/gameservices/local/local_achievements.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/engine/storage/json_text.h"

namespace gameservices {
namespace {

using Json = nlohmann::json;

constexpr std::pair<AchievementState, const char*> kStateNames[] = {
    {AchievementState::Hidden, "hidden"}, {AchievementState::Revealed, "revealed"}, {AchievementState::Unlocked, "unlocked"}};

const char* NameOf(AchievementState state) {
    for (const auto& [s, name] : kStateNames) {
        if (s == state) return name;
    }
    return "revealed";
}

std::optional<AchievementRecord> ReadRecord(const Json& value) {
    if (!value.is_object() || !value.contains("state") || !value["state"].is_string()) return std::nullopt;
    AchievementRecord record;
    const std::string state = value["state"].get<std::string>();
    const auto* found = std::find_if(std::begin(kStateNames), std::end(kStateNames),
                                     [&](const auto& entry) { return state == entry.second; });
    if (found == std::end(kStateNames)) return std::nullopt;
    record.state = found->first;
    if (value.contains("percent")) {
        if (!value["percent"].is_number()) return std::nullopt;
        record.percent = std::clamp(value["percent"].get<double>(), 0.0, 100.0);
    }
    if (value.contains("unlockedOn") && value["unlockedOn"].is_string()) {
        record.unlockedOn = value["unlockedOn"].get<std::string>();
    }
    return record;
}

// As an achievement starts: hidden or revealed as the configuration says, no progress.
AchievementRecord Fresh(const ServiceId& achievement) {
    AchievementRecord fresh;
    fresh.state = achievement.hidden ? AchievementState::Hidden : AchievementState::Revealed;
    return fresh;
}

}  // namespace

LocalAchievements::LocalAchievements(const std::filesystem::path& servicesFolder)
    : file_(servicesFolder / "achievements.json") {
    const Json document = file_.LoadObject();
    if (!document.is_null()) Read(document);
    for (const ServiceId& achievement : GameServicesSettings::Achievements()) {
        records_.try_emplace(std::string(achievement.id), Entry{Fresh(achievement)});
    }
    Serialize();
    file_.MakeRoom(text_);
}

void LocalAchievements::Read(const Json& document) {
    std::string problem;
    for (const auto& [id, value] : document.items()) {
        if (auto record = ReadRecord(value)) records_[id] = Entry{std::move(*record), true};
        else problem += " " + id;
    }
    if (!problem.empty()) {
        Serialize();
        file_.SetAside("unreadable entries:" + problem, Json::parse(text_));
    }
}

AchievementRecord LocalAchievements::Get(const ServiceId& achievement) const {
    const auto found = records_.find(achievement.id);
    return found != records_.end() ? found->second.record : Fresh(achievement);
}

AchievementRecord& LocalAchievements::Changed(const ServiceId& achievement) {
    auto found = records_.find(achievement.id);
    if (found == records_.end()) found = records_.emplace(std::string(achievement.id), Entry{Fresh(achievement)}).first;
    found->second.stored = true;
    return found->second.record;
}

bool LocalAchievements::Unlock(const ServiceId& achievement, const std::string& date) {
    if (Get(achievement).state == AchievementState::Unlocked) return false;
    AchievementRecord& record = Changed(achievement);
    record.state = AchievementState::Unlocked;
    record.percent = 100.0;
    record.unlockedOn = date;
    Save();
    return true;
}

bool LocalAchievements::Reveal(const ServiceId& achievement) {
    if (Get(achievement).state != AchievementState::Hidden) return false;
    Changed(achievement).state = AchievementState::Revealed;
    Save();
    return true;
}

bool LocalAchievements::SetProgress(const ServiceId& achievement, double percent, const std::string& date) {
    const AchievementRecord record = Get(achievement);
    if (record.state == AchievementState::Unlocked || !(percent > record.percent)) return false;
    if (percent >= 100.0) return Unlock(achievement, date);
    Changed(achievement).percent = percent;
    Save();
    return false;
}

void LocalAchievements::Serialize() {
    engine::JsonText json(text_);
    json.BeginObject();
    for (const auto& [id, entry] : records_) {
        if (!entry.stored) continue;
        const AchievementRecord& record = entry.record;
        json.Key(id);
        json.BeginObject();
        json.Key("percent");
        json.Number(record.percent);
        json.Key("state");
        json.String(NameOf(record.state));
        if (!record.unlockedOn.empty()) {
            json.Key("unlockedOn");
            json.String(record.unlockedOn);
        }
        json.EndObject();
    }
    json.EndObject();
    json.Finish();
}

void LocalAchievements::Save() {
    Serialize();
    file_.SaveInBackground(text_);
}

}  // namespace gameservices
