// The fixture of the network client's tests: a real server on a fresh database, started before
// each test, and data folders for the game's devices.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "online/online_client.h"
#include "online/server_process.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/ui/text_label.h"
#include "support/run_program.h"

namespace online {

class OnlineTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_.Start();
        engine::Debug::StartCapture();
    }
    void TearDown() override { engine::Debug::StopCapture(); }

    std::filesystem::path Device(const std::string& name) { return folder_.path() / name; }
    std::unique_ptr<OnlineClient> Client(const std::string& device) {
        return std::make_unique<OnlineClient>(Device(device), server_.url());
    }

    /// True when the client logged a line holding `text` since the test began.
    static bool Logged(const std::string& text) {
        const auto lines = engine::Debug::Captured();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    /// Everything the client logged since the test began, a line each.
    static std::string LogText() {
        std::string text;
        for (const std::string& line : engine::Debug::Captured()) text += line + "\n";
        return text;
    }

    support::TempFolder folder_{std::string("online-") +
                                ::testing::UnitTest::GetInstance()->current_test_info()->name()};
    ServerProcess server_{folder_.path()};
};

/// The text of a cell of the shown leaderboard screen ("Row1/Score"); empty when there is none.
inline std::string BoardCell(engine::Scene& scene, const std::string& path) {
    engine::SceneObject* cell = scene.Find(std::string("LeaderboardScreen/Panel/") + path);
    if (!cell) return {};
    const engine::TextLabel* label = cell->GetComponentInChildren<engine::TextLabel>();
    return label ? label->text() : std::string();
}

}  // namespace online
