// The network client's leaderboard screen: the board's name, tabs for today, this week, all
// time and friends, the top entries of the chosen tab with the player's row marked, the
// player's own rank below them when further down, and a line in place of the rows while the
// board loads or when the service cannot be reached. Object names are stable for tests and the
// bot: "Panel/Tabs/Today", "Panel/Row1/Score", "Panel/Status", "Panel/Close".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

namespace gameservices {

enum class BoardTab { Today, ThisWeek, AllTime, Friends };

struct BoardRow {
    std::int64_t rank = 0;
    std::string name;
    std::int64_t score = 0;
    bool own = false;
};

struct BoardView {
    enum class State { Loading, Shown, Unreachable };
    BoardTab tab = BoardTab::AllTime;
    State state = State::Loading;
    std::vector<BoardRow> top;    // best first
    std::optional<BoardRow> own;  // the player's entry on this tab; none without a score there
};

/// The service's query words of a tab: its window and scope.
const char* BoardWindow(BoardTab tab);
const char* BoardScope(BoardTab tab);

void BuildBoardScreen(engine::SceneObject& root, const std::string& title, const BoardView& view,
                      std::function<void(BoardTab)> onTab, std::function<void()> onClose);

}  // namespace gameservices
