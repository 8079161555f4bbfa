#include "platform/gameservices/local/local_settings.h"

#include <cmath>

#include "platform/localclient/json_data_file.h"

namespace gameservices {
namespace {

using Json = nlohmann::json;

Json ToJson(const PlayerProfile& profile) { return {{"name", profile.name}, {"id", profile.id}}; }

Json ToJson(const std::vector<PlayerProfile>& profiles) {
    Json list = Json::array();
    for (const PlayerProfile& profile : profiles) list.push_back(ToJson(profile));
    return list;
}

Json ToJson(const LocalSettings& settings) {
    Json document{{"player", ToJson(settings.player)},
                  {"device", settings.device},
                  {"refuseSignIn", settings.refuseSignIn},
                  {"signInDelaySeconds", settings.signInDelaySeconds},
                  {"players", ToJson(settings.players)},
                  {"services", settings.services}};
    if (settings.friends) document["friends"] = ToJson(*settings.friends);
    return document;
}

/// A profile's texts; a missing name or id reads as empty text.
std::optional<PlayerProfile> ReadProfile(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    PlayerProfile profile{"", ""};
    for (auto [key, target] : {std::pair{"name", &profile.name}, std::pair{"id", &profile.id}}) {
        if (!value.contains(key)) continue;
        if (!value[key].is_string()) return std::nullopt;
        *target = value[key].get<std::string>();
    }
    return profile;
}

class Reader {
public:
    explicit Reader(const Json& document) : document_(document) {}

    template <typename T>
    void Read(const char* key, T& out, bool (Json::*is)() const) {
        if (!document_.contains(key)) return;
        if ((document_[key].*is)()) {
            out = document_[key].get<T>();
        } else {
            Problem(key);
        }
    }
    std::vector<PlayerProfile> Profiles(const char* key) {
        std::vector<PlayerProfile> profiles;
        const Json& list = document_[key];
        if (!list.is_array()) {
            Problem(key);
            return profiles;
        }
        for (const Json& entry : list) {
            if (auto profile = ReadProfile(entry)) profiles.push_back(std::move(*profile));
            else Problem(key);
        }
        return profiles;
    }
    void Problem(const std::string& key) {
        if (!problem_.empty()) problem_ += ", ";
        problem_ += '"' + key + '"';
    }
    const std::string& problem() const { return problem_; }

private:
    const Json& document_;
    std::string problem_;
};

}  // namespace

LocalSettings LocalSettings::Load(const std::filesystem::path& servicesFolder) {
    localclient::JsonDataFile file(servicesFolder / "settings.json");
    LocalSettings settings;
    const Json document = file.LoadObject();
    if (document.is_null()) {
        file.Save(ToJson(settings));
        return settings;
    }
    Reader reader(document);
    if (document.contains("player")) {
        if (auto player = ReadProfile(document["player"])) settings.player = std::move(*player);
        else reader.Problem("player");
    }
    reader.Read("device", settings.device, &Json::is_string);
    reader.Read("services", settings.services, &Json::is_string);
    reader.Read("refuseSignIn", settings.refuseSignIn, &Json::is_boolean);
    reader.Read("signInDelaySeconds", settings.signInDelaySeconds, &Json::is_number);
    if (!std::isfinite(settings.signInDelaySeconds) || settings.signInDelaySeconds < 0.0) {
        reader.Problem("signInDelaySeconds");
        settings.signInDelaySeconds = LocalSettings{}.signInDelaySeconds;
    }
    settings.friends = document.contains("friends") ? std::optional(reader.Profiles("friends")) : std::nullopt;
    if (document.contains("players")) settings.players = reader.Profiles("players");
    if (!reader.problem().empty()) {
        file.SetAside("unreadable entries: " + reader.problem(), ToJson(settings));
    }
    return settings;
}

}  // namespace gameservices
