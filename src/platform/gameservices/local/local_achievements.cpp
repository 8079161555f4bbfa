#include "platform/gameservices/local/local_achievements.h"

#include <algorithm>
#include <cmath>
#include <optional>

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

}  // namespace

LocalAchievements::LocalAchievements(const std::filesystem::path& servicesFolder)
    : file_(servicesFolder / "achievements.json") {
    const Json document = file_.LoadObject();
    if (document.is_null()) return;
    std::string problem;
    for (const auto& [id, value] : document.items()) {
        if (auto record = ReadRecord(value)) records_[id] = std::move(*record);
        else problem += " " + id;
    }
    if (!problem.empty()) {
        file_.SetAside("unreadable entries:" + problem, Document());
    }
}

AchievementRecord LocalAchievements::Get(const ServiceId& achievement) const {
    const auto found = records_.find(achievement.id);
    if (found != records_.end()) return found->second;
    AchievementRecord fresh;
    fresh.state = achievement.hidden ? AchievementState::Hidden : AchievementState::Revealed;
    return fresh;
}

bool LocalAchievements::Unlock(const ServiceId& achievement, const std::string& date) {
    AchievementRecord record = Get(achievement);
    if (record.state == AchievementState::Unlocked) return false;
    record.state = AchievementState::Unlocked;
    record.percent = 100.0;
    record.unlockedOn = date;
    records_[std::string(achievement.id)] = record;
    Save();
    return true;
}

bool LocalAchievements::Reveal(const ServiceId& achievement) {
    AchievementRecord record = Get(achievement);
    if (record.state != AchievementState::Hidden) return false;
    record.state = AchievementState::Revealed;
    records_[std::string(achievement.id)] = record;
    Save();
    return true;
}

bool LocalAchievements::SetProgress(const ServiceId& achievement, double percent, const std::string& date) {
    AchievementRecord record = Get(achievement);
    if (record.state == AchievementState::Unlocked || !(percent > record.percent)) return false;
    if (percent >= 100.0) return Unlock(achievement, date);
    record.percent = percent;
    records_[std::string(achievement.id)] = record;
    Save();
    return false;
}

nlohmann::json LocalAchievements::Document() const {
    Json document = Json::object();
    for (const auto& [id, record] : records_) {
        Json value{{"state", NameOf(record.state)}, {"percent", record.percent}};
        if (!record.unlockedOn.empty()) value["unlockedOn"] = record.unlockedOn;
        document[id] = std::move(value);
    }
    return document;
}

void LocalAchievements::Save() { file_.Save(Document()); }

}  // namespace gameservices
