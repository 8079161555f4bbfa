// The game's one online leaderboard, "High Score": loads the player's entry, reports a score and
// opens the service's leaderboard screen. Keeps no state; every caller may use the bare
// instance that Instance() makes.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"
#include "platform/engine/core/single_instance.h"
#include "platform/gameservices/game_services_client.h"

class Leaderboard : public engine::Component {
public:
    static constexpr const char* kHighScore = "High Score";

    /// The held instance, or a new bare one (on no scene object) when none is alive.
    static Leaderboard& Instance();

    /// Hands `onLoad` to the client unchanged, to load the signed-in player's score.
    void LoadFromLeaderboard(gameservices::GameServicesClient::ScoreLoadedCallback onLoad);
    /// Reports `score`, sign-extended to 64 bits; nothing comes back.
    void AddScoreToLeaderboard(int score);
    /// Shows the screen when the client is initialised, else starts the sign-in.
    void ShowLeaderboard();

private:
    static inline engine::SingleInstance<Leaderboard> _leaderboard;
};
