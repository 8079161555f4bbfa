// The game's configuration of the online services: the one table that maps each leaderboard
// and achievement name the game uses to its id identifier and to the id on the service.
#pragma once

#include <span>
#include <string_view>

namespace gameservices {

enum class ServiceKind { Leaderboard, Achievement };

struct ServiceId {
    ServiceKind kind;
    std::string_view name;        // as the game passes it to the client
    std::string_view identifier;  // the configuration's name for the id
    std::string_view id;          // the id on the service
    std::string_view description = {};  // as the screens show it (a board: which one it is)
    bool hidden = false;                // an achievement that the screen hides until revealed or unlocked
};

class GameServicesSettings {
public:
    /// Every entry, leaderboards first, then the achievements in their configured order.
    static std::span<const ServiceId> All();
    static std::span<const ServiceId> Leaderboards();
    static std::span<const ServiceId> Achievements();
    /// The entry of a kind by its name; nullptr when the configuration does not know it.
    static const ServiceId* Find(ServiceKind kind, std::string_view name);
};

}  // namespace gameservices
