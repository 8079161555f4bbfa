/*
 * Builds the widgets of the leaderboard from a finished BoardView and keeps no state of its own.
 * BuildBoardScreen lays out the panel, the tab buttons in row 0, then either a status line or the
 * score rows, and last the close button. A tab press only calls the handler it was given, so
 * loading another board and building the screen anew are up to the caller. BoardWindow and
 * BoardScope turn the same tab into words for the service's query.
 */
#include "platform/gameservices/net/board_screen.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "platform/engine/core/scene_object.h"
#include "platform/engine/ui/ui_builder.h"
#include "platform/gameservices/local/service_screens.h"

namespace gameservices {
namespace {

using engine::SceneObject;
using engine::TextAlignment;

// The tabs take row 0, ten entries rows 1 to 10 and the player's own entry row 11: twelve rows of
// 88 come to 1056, where kScreenRowHeight would need 1248.
constexpr float kBoardRowHeight = 88.0f;

struct TabCaption {
    BoardTab tab;
    const char* name;     // the object's
    const char* caption;  // the button's
};
constexpr std::array<TabCaption, 4> kTabs{{{BoardTab::Today, "Today", "Today"},
                                          {BoardTab::ThisWeek, "Week", "This week"},
                                          {BoardTab::AllTime, "AllTime", "All time"},
                                          {BoardTab::Friends, "Friends", "Friends"}}};

const char* Subtitle(const BoardView& view) {
    switch (view.tab) {
        case BoardTab::Today: return "Today's best, all players (UTC)";
        case BoardTab::ThisWeek: return "This week's best, all players (UTC)";
        case BoardTab::AllTime: return "All players, all time";
        case BoardTab::Friends: break;
    }
    // Friends leaves the switch to end here, and so would a tab added to BoardTab without a case
    // of its own.
    return "You and your friends, all time";
}

void AddTabs(SceneObject& panel, BoardTab shown, const std::function<void(BoardTab)>& onTab) {
    SceneObject& tabs = ScreenRow(panel, "Tabs", 0, kBoardRowHeight, {0.0f, 0.0f, 0.0f, 0.0f});
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        // Each tab gets an equal share of the width: of four, the second (i = 1) spans 0.25 to
        // 0.5.
        const float from = static_cast<float>(i) / static_cast<float>(kTabs.size());
        const float to = static_cast<float>(i + 1) / static_cast<float>(kTabs.size());
        const bool chosen = kTabs[i].tab == shown;
        const BoardTab tab = kTabs[i].tab;
        engine::AddButton(tabs, kTabs[i].name, {{from, 0}, {to, 1}, {0.5f, 0.5f}, {-16, -8}, {0, 0}}, kTabs[i].caption,
                          ToneColor(chosen ? ScreenTone::Accent : ScreenTone::Row), ToneColor(ScreenTone::Text),
                          [onTab, tab] { onTab(tab); });
    }
}

// `index` is the place in the list and names the object, while the rank shown comes from the entry
// itself; the two differ for the player's row added at the end.
void AddRow(SceneObject& panel, int index, const BoardRow& row) {
    SceneObject& line = ScreenRow(panel, fmt::format("Row{}", index), index, kBoardRowHeight,
                                  ToneColor(row.own ? ScreenTone::OwnRow : ScreenTone::Row));
    ScreenCell(line, "Rank", 0.02f, 0.16f, fmt::format("{}", row.rank), 44.0f, ToneColor(ScreenTone::Accent),
               TextAlignment::Center);
    ScreenCell(line, "Name", 0.18f, 0.72f, row.own ? row.name + " (you)" : row.name, 40.0f,
               ToneColor(ScreenTone::Text), TextAlignment::Left);
    ScreenCell(line, "Score", 0.72f, 0.96f, fmt::format("{}", row.score), 44.0f, ToneColor(ScreenTone::Text),
               TextAlignment::Right);
}

void AddStatus(SceneObject& panel, const std::string& text) {
    engine::AddText(panel, "Status", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 100}, {0, 0}}, text, 44.0f,
                    ToneColor(ScreenTone::Dim));
}

}  // namespace

const char* BoardWindow(BoardTab tab) {
    switch (tab) {
        case BoardTab::Today: return "day";
        case BoardTab::ThisWeek: return "week";
        case BoardTab::AllTime:
        case BoardTab::Friends: break;
    }
    // Friends shares the window "all" with AllTime; only BoardScope tells the two queries apart.
    return "all";
}

const char* BoardScope(BoardTab tab) { return tab == BoardTab::Friends ? "friends" : "all"; }

void BuildBoardScreen(SceneObject& root, const std::string& title, const BoardView& view,
                      std::function<void(BoardTab)> onTab, std::function<void()> onClose) {
    SceneObject& panel = ScreenPanel(root, title, Subtitle(view));
    AddTabs(panel, view.tab, onTab);
    if (view.state == BoardView::State::Loading) AddStatus(panel, "Loading...");
    else if (view.state == BoardView::State::Unreachable) AddStatus(panel, "The leaderboard cannot be reached");
    else if (view.top.empty()) AddStatus(panel, "No scores yet");
    // Outside the Shown state no rows are built, so a status line never shares the panel with
    // entries. With 14 entries in `top` only 10 are shown.
    const int shown = view.state == BoardView::State::Shown ? std::min<int>(kLeaderboardRows, static_cast<int>(view.top.size())) : 0;
    bool ownShown = false;
    for (int i = 0; i < shown; ++i) {
        const BoardRow& row = view.top[static_cast<std::size_t>(i)];
        ownShown = ownShown || row.own;
        AddRow(panel, i + 1, row);
    }
    // A player ranked 57th below ten visible rows becomes Row11 with rank 57. The row is left out
    // when one of the visible rows is already marked as the player's.
    if (shown > 0 && view.own && !ownShown) AddRow(panel, shown + 1, *view.own);
    ScreenCloseButton(panel, std::move(onClose));
}

}  // namespace gameservices
