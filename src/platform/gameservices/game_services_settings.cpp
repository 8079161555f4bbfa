#include "platform/gameservices/game_services_settings.h"

#include <algorithm>
#include <array>

namespace gameservices {
namespace {
constexpr std::size_t kLeaderboardCount = 1;

// Leaderboards first, then achievements: Leaderboards() and Achievements() are slices of it.
constexpr std::array<ServiceId, 9> kServiceIds{{
    {ServiceKind::Leaderboard, "High Score", "leaderboard_high_score", "CgkIq5v7sPwREAIQAA", "The Classic course"},
    {ServiceKind::Achievement, "A Goo-d Start!", "achievement_a_good_start", "CgkIq5v7sPwREAIQAQ",
     "Score 5 points in one run."},
    {ServiceKind::Achievement, "On The Up And Up", "achievement_on_the_up_and_up", "CgkIq5v7sPwREAIQAg",
     "Score 20 points in one run."},
    {ServiceKind::Achievement, "You're Gooing great!", "achievement_youre_gooing_great", "CgkIq5v7sPwREAIQAw",
     "Score 30 points in one run."},
    {ServiceKind::Achievement, "Gooooo You!", "achievement_gooooo_you", "CgkIq5v7sPwREAIQBA",
     "Score 50 points in one run."},
    {ServiceKind::Achievement, "Master Goof!", "achievement_master_goof", "CgkIq5v7sPwREAIQBQ",
     "Score 100 points in one run."},
    {ServiceKind::Achievement, "No, no, Goo up, stupid", "achievement_no_no_goo_up_stupid", "CgkIq5v7sPwREAIQBg",
     "Bump into the walls 100 times.", true},
    {ServiceKind::Achievement, "Welcome!", "achievement_welcome", "CgkIq5v7sPwREAIQBw",
     "Open the game."},
    {ServiceKind::Achievement, "Won't Somebody Please Think Of The Goo?",
     "achievement_wont_somebody_please_think_of_the_goo", "CgkIq5v7sPwREAIQCA",
     "Nobody knows how.", true},
}};
}  // namespace

std::span<const ServiceId> GameServicesSettings::All() { return kServiceIds; }

std::span<const ServiceId> GameServicesSettings::Leaderboards() { return All().first(kLeaderboardCount); }

std::span<const ServiceId> GameServicesSettings::Achievements() { return All().subspan(kLeaderboardCount); }

const ServiceId* GameServicesSettings::Find(ServiceKind kind, std::string_view name) {
    const auto found = std::find_if(kServiceIds.begin(), kServiceIds.end(),
                                    [&](const ServiceId& s) { return s.kind == kind && s.name == name; });
    return found == kServiceIds.end() ? nullptr : &*found;
}

}  // namespace gameservices
