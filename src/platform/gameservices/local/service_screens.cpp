#include "platform/gameservices/local/service_screens.h"

#include <fmt/format.h>

#include "platform/engine/core/scene.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/ui/text_label.h"
#include "platform/engine/ui/ui_builder.h"

namespace gameservices {
namespace {

using engine::Color;
using engine::SceneObject;
using engine::TextAlignment;
using engine::UiLayout;
using engine::Vector2;

const Color kPanel{0.13f, 0.15f, 0.24f, 0.97f};
const Color kRow{1.0f, 1.0f, 1.0f, 0.06f};
const Color kOwnRow{1.0f, 0.42f, 0.51f, 0.35f};
const Color kText{1.0f, 1.0f, 1.0f, 1.0f};
const Color kDim{1.0f, 1.0f, 1.0f, 0.5f};
const Color kAccent{1.0f, 0.42f, 0.51f, 1.0f};
constexpr float kPanelWidth = 960.0f;
constexpr float kPanelHeight = 1640.0f;
constexpr float kRowHeight = kScreenRowHeight;

}  // namespace

engine::Color ToneColor(ScreenTone tone) {
    switch (tone) {
        case ScreenTone::Row: return kRow;
        case ScreenTone::OwnRow: return kOwnRow;
        case ScreenTone::Text: return kText;
        case ScreenTone::Dim: return kDim;
        case ScreenTone::Accent: break;
    }
    return kAccent;
}

SceneObject& ScreenPanel(SceneObject& root, const std::string& title, const std::string& subtitle) {
    SceneObject& panel = *engine::AddPanel(root, "Panel", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                                           {kPanelWidth, kPanelHeight}, {0.0f, 0.0f}},
                                           kPanel, 48.0f)
                              .sceneObject();
    engine::AddText(panel, "Title", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, -40}}, title, 80.0f, kAccent);
    engine::AddText(panel, "Subtitle", {{0, 1}, {1, 1}, {0.5f, 1}, {0, 60}, {0, -160}}, subtitle, 40.0f, kDim);
    return panel;
}

void ScreenCloseButton(SceneObject& panel, std::function<void()> onClose) {
    engine::AddButton(panel, "Close", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {420, 120}, {0, 50}}, "Close", kAccent, kText,
                      std::move(onClose));
}

SceneObject& ScreenRow(SceneObject& panel, const std::string& name, int index, float height, Color color) {
    const float top = -250.0f - static_cast<float>(index) * (height + 12.0f);
    return *engine::AddPanel(panel, name, {{0, 1}, {1, 1}, {0.5f, 1}, {-60, height}, {0, top}}, color, 20.0f)
                .sceneObject();
}

engine::TextLabel& ScreenCell(SceneObject& row, const std::string& name, float from, float to, const std::string& text,
                              float size, Color color, TextAlignment alignment, float y, float height) {
    const float h = height * 0.5f;
    auto& label = engine::AddText(row, name, {{from, y - h}, {to, y + h}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, text, size, color);
    label.SetAlignment(alignment);
    return label;
}


void BuildLeaderboardScreen(SceneObject& root, const ServiceId& board, const std::vector<LeaderboardEntry>& ranked,
                            const std::string& playerId, std::function<void()> onClose) {
    SceneObject& panel = ScreenPanel(root, std::string(board.name),
                                     board.description.empty() ? std::string("All players on this device")
                                                               : fmt::format("{}: all players on this device", board.description));
    int ownRank = 0;
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (ranked[i].playerId == playerId) ownRank = static_cast<int>(i) + 1;
    }
    auto addRow = [&](int index, int rank, const LeaderboardEntry& entry) {
        const bool own = entry.playerId == playerId;
        SceneObject& row = ScreenRow(panel, fmt::format("Row{}", index + 1), index, kRowHeight, own ? kOwnRow : kRow);
        ScreenCell(row, "Rank", 0.02f, 0.14f, fmt::format("{}", rank), 48.0f, kAccent, TextAlignment::Center);
        ScreenCell(row, "Name", 0.16f, 0.56f, own ? entry.playerName + " (you)" : entry.playerName, 44.0f, kText,
             TextAlignment::Left);
        ScreenCell(row, "Score", 0.56f, 0.74f, fmt::format("{}", entry.score), 48.0f, kText, TextAlignment::Right);
        ScreenCell(row, "Date", 0.76f, 0.98f, entry.date, 32.0f, kDim, TextAlignment::Right);
    };
    const int shown = std::min<int>(kLeaderboardRows, static_cast<int>(ranked.size()));
    for (int i = 0; i < shown; ++i) addRow(i, i + 1, ranked[static_cast<std::size_t>(i)]);
    if (ownRank > shown) addRow(shown, ownRank, ranked[static_cast<std::size_t>(ownRank - 1)]);
    if (ranked.empty()) {
        engine::AddText(panel, "Empty", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {0, 100}, {0, 0}}, "No scores yet", 48.0f,
                        kDim);
    }
    ScreenCloseButton(panel, std::move(onClose));
}

void BuildAchievementsScreen(SceneObject& root, const std::vector<AchievementLine>& lines,
                             std::function<void()> onClose) {
    int unlocked = 0;
    for (const AchievementLine& line : lines) unlocked += line.record.state == AchievementState::Unlocked ? 1 : 0;
    SceneObject& panel = ScreenPanel(root, "Achievements", fmt::format("{} of {} unlocked", unlocked, lines.size()));
    constexpr float kHeight = 140.0f;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const AchievementLine& line = lines[i];
        const bool done = line.record.state == AchievementState::Unlocked;
        const bool hidden = line.record.state == AchievementState::Hidden;
        SceneObject& row = ScreenRow(panel, fmt::format("Row{}", i + 1), static_cast<int>(i), kHeight, done ? kOwnRow : kRow);
        const std::string name = hidden ? "Hidden achievement" : std::string(line.achievement->name);
        const std::string about = hidden ? "Keep playing to find out" : std::string(line.achievement->description);
        ScreenCell(row, "Name", 0.04f, 0.72f, name, 44.0f, done ? kText : kDim, TextAlignment::Left, 0.68f, 0.5f);
        ScreenCell(row, "Description", 0.04f, 0.72f, about, 32.0f, kDim, TextAlignment::Left, 0.28f, 0.4f);
        const std::string state = done ? "Unlocked " + line.record.unlockedOn
                                  : line.record.percent > 0.0 ? fmt::format("{:.0f} %", line.record.percent)
                                                              : "Locked";
        ScreenCell(row, "State", 0.72f, 0.97f, state, 30.0f, done ? kAccent : kDim, TextAlignment::Right);
    }
    ScreenCloseButton(panel, std::move(onClose));
}

Toast BuildToast(engine::Scene& scene, std::size_t nameRoom) {
    SceneObject& root = engine::AddCanvasRoot(scene, "Toast");
    // Below the top of the screen, where a game keeps its score and its pause button.
    SceneObject& panel = *engine::AddPanel(root, "Panel", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {760, 160}, {0, -320}},
                                           kPanel, 40.0f)
                              .sceneObject();
    engine::TextLabel& heading = engine::AddText(panel, "Heading", {{0, 0.55f}, {1, 0.95f}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, "Achievement unlocked",
                    34.0f, kDim);
    // Emptying the label keeps the storage of its first text.
    engine::TextLabel& name = engine::AddText(panel, "Name", {{0, 0.08f}, {1, 0.58f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                                              std::string(nameRoom, ' '), 52.0f, kText);
    name.SetText("");
    root.SetActive(false);
    return {root, heading, name};
}

}  // namespace gameservices
