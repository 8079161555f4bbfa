// The game's network client as the program installs it, on a data folder of its own, reaching a
// real server through the real HTTP transport, driven at the start of each frame of a headless
// scene as the program's services frame system drives it. Answers arrive in later frames, so each check runs frames
// until it is answered.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/net/httplib_transport.h"
#include "platform/engine/core/scene.h"
#include "platform/gameservices/net/network_game_services_client.h"

namespace online {

inline constexpr const char* kHighScore = "High Score";
inline constexpr double kFrameSeconds = 1.0 / 60.0;

class OnlineClient {
public:
    OnlineClient(const std::filesystem::path& dataDir, const std::string& url)
        : client_(std::make_unique<gameservices::NetworkGameServicesClient>(
              dataDir, std::make_shared<netbackend::HttplibTransport>(url), [this] { return replay_; })) {}

    gameservices::NetworkGameServicesClient& operator*() { return *client_; }
    gameservices::NetworkGameServicesClient* operator->() { return client_.get(); }
    engine::Scene& scene() { return scene_; }

    /// Runs frames until `done` holds or `seconds` have passed; true when it held.
    bool DriveUntil(const std::function<bool()>& done, double seconds = 10.0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    /// Runs frames for `seconds` whatever happens.
    void DriveFor(double seconds) {
        DriveUntil([] { return false; }, seconds);
    }

    void Frame() {
        client_->BeginFrame(scene_, kFrameSeconds);
        scene_.Frame(kFrameSeconds);
    }

    bool SignIn() {
        client_->Initialize();
        return DriveUntil([this] { return client_->IsInitialized(); });
    }

    /// Plays a run seeded for the signed-in player and reports its score, with a "replay" that
    /// the verify stand-in answers as reproduced (or not).
    void PlayAndReport(std::int64_t score, bool reproduced = true) {
        const auto seed = client_->NextRunSeed();
        ASSERT_TRUE(seed) << "nobody is signed in";
        const nlohmann::json verdict = {{"course", "scenes/game.json"}, {"digest", std::string(64, '0')},
                                        {"version", "0.1.0"}, {"seed", seed->seed}, {"score", score},
                                        {"claimed", score}, {"frames", 600}, {"gameOvers", 1},
                                        {"reproduced", reproduced}};
        const std::string text = verdict.dump();
        replay_.assign(text.begin(), text.end());
        client_->ReportScore(score, kHighScore);
        QueueReport();
    }

    /// Reports a score whose "replay" is `replay` as it is.
    void ReportWithReplay(std::int64_t score, std::vector<std::uint8_t> replay) {
        replay_ = std::move(replay);
        client_->ReportScore(score, kHighScore);
        QueueReport();
    }

    /// The frames after a report until its replay has been read: the frame that ended the run
    /// must be over first.
    void QueueReport() {
        Frame();
        Frame();
    }

    bool SendReports(double seconds = 10.0) {
        return DriveUntil([this] { return client_->reportsWaiting() == 0; }, seconds);
    }

private:
    engine::Scene scene_;
    std::vector<std::uint8_t> replay_;
    std::unique_ptr<gameservices::NetworkGameServicesClient> client_;  // goes before its scene
};

}  // namespace online
