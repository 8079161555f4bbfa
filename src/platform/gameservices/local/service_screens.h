// The screens of the local game-services client, built on an overlay's root (see
// engine::ModalOverlay) or as a toast: the leaderboard (title, the best scores with rank, name,
// score and date, this player's row marked, a close button), the achievements list (unlocked
// and locked entries, hidden ones as "Hidden achievement") and the short notice of an unlock.
// Object names are stable so that tests and the bot find their parts: "Panel/Close".
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/core/math.h"
#include "platform/engine/ui/text_label.h"
#include "platform/gameservices/game_services_settings.h"
#include "platform/gameservices/local/local_achievements.h"
#include "platform/gameservices/local/local_leaderboards.h"

namespace engine {
class Scene;
class SceneObject;
class TextLabel;
}  // namespace engine

namespace gameservices {

inline constexpr int kLeaderboardRows = 10;
inline constexpr float kScreenRowHeight = 104.0f;

/// The colours of the screens: rows, the player's own row, text, dimmed text, the accent.
enum class ScreenTone { Row, OwnRow, Text, Dim, Accent };
engine::Color ToneColor(ScreenTone tone);

/// The parts every screen is built of: the panel with its title and subtitle, a row of the
/// list (rows go down from below the subtitle by index), a text cell of a row spanning a part
/// of its width, and the close button at the bottom.
engine::SceneObject& ScreenPanel(engine::SceneObject& root, const std::string& title, const std::string& subtitle);
engine::SceneObject& ScreenRow(engine::SceneObject& panel, const std::string& name, int index, float height,
                               engine::Color color);
engine::TextLabel& ScreenCell(engine::SceneObject& row, const std::string& name, float from, float to,
                              const std::string& text, float size, engine::Color color,
                              engine::TextAlignment alignment, float y = 0.5f, float height = 1.0f);
void ScreenCloseButton(engine::SceneObject& panel, std::function<void()> onClose);

/// Fills the leaderboard screen: the board's name as the title, which board it is (its
/// description) in the subtitle, the first kLeaderboardRows entries of `ranked`, and the
/// player's own row below them when it is further down.
void BuildLeaderboardScreen(engine::SceneObject& root, const ServiceId& board,
                            const std::vector<LeaderboardEntry>& ranked, const std::string& playerId,
                            std::function<void()> onClose);

struct AchievementLine {
    const ServiceId* achievement;
    AchievementRecord record;
};

void BuildAchievementsScreen(engine::SceneObject& root, const std::vector<AchievementLine>& lines,
                             std::function<void()> onClose);

/// A notice in the upper part of the screen, below where a game keeps its score and its pause
/// button, that takes no touches away from anything but itself,
/// made once per scene and shown again for each unlock.
struct Toast {
    engine::SceneObject& root;
    engine::TextLabel& heading;  // "Achievement unlocked" until set otherwise
    engine::TextLabel& name;
};

/// Builds the toast hidden, its name label empty with room for `nameRoom` bytes, so that
/// showing a name up to that length allocates nothing.
Toast BuildToast(engine::Scene& scene, std::size_t nameRoom);

}  // namespace gameservices
