// The signed-in player's friends, or the profiles of given players, written to the debug log:
// one request to the game-services client, one line per profile when its answer comes. Keeps
// no state. A scene may call LoadFriends from a button ("LoadFriends").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/core/component.h"
#include "platform/gameservices/game_services_client.h"

class Friends : public engine::Component {
public:
    /// Asks for the player's friends; OnFriendsLoaded writes them.
    void LoadFriends();
    /// Asks for the profiles of the players with these ids and writes them.
    void LoadFriendsFromID(std::vector<std::string> idArray);

private:
    using Profiles = std::optional<std::vector<gameservices::PlayerProfile>>;

    /// A missing list is written as an empty one.
    void OnFriendsLoaded(const Profiles& friends);
    void OnUsersLoaded(const Profiles& users);
};
