// The local game-services client's settings, <dataDir>/services/settings.json, which the player
// or a test may edit: who the local player is, what this device is called, whether sign-in is
// accepted and how long it takes, the player's friends and the other players whose profiles
// can be looked up, and the address of an online game service to use instead ("services"). A missing file is written with the defaults; a missing entry takes its
// default, except the friends: a missing list stays missing (the service delivered none).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/gameservices/game_services_client.h"

namespace gameservices {

struct LocalSettings {
    PlayerProfile player{"Player", "local-player"};
    std::string device = "this-device";
    bool refuseSignIn = false;
    double signInDelaySeconds = 1.0;
    std::optional<std::vector<PlayerProfile>> friends = std::vector<PlayerProfile>{};
    std::vector<PlayerProfile> players;
    /// An online game service ("http://127.0.0.1:8080") that the program signs in to instead
    /// of playing on the device alone; empty for none.
    std::string services;

    /// Reads the file of `servicesFolder` (writing the defaults when there is none); a damaged
    /// file is set aside and reported, and its readable entries are kept.
    static LocalSettings Load(const std::filesystem::path& servicesFolder);
};

}  // namespace gameservices
