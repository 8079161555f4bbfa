// The local game-services client of the player's data folder, hosted and driven as the game
// drives it, for a program without a window: frames of an empty scene at a fixed step carry
// the client's work and answers, as many as a request needs.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/core/scene.h"

namespace savegame {

class LocalSession {
public:
    /// A minute of the client's time: no request or sign-in of the local client takes longer.
    static constexpr int kMaxFrames = 3600;
    static constexpr double kFrameSeconds = 1.0 / 60.0;

    explicit LocalSession(const std::filesystem::path& dataDir);
    ~LocalSession();
    LocalSession(const LocalSession&) = delete;
    LocalSession& operator=(const LocalSession&) = delete;

    /// Signs the local player in; false with `error` set when that does not happen.
    bool SignIn(std::string& error);
    /// Runs frames until `done` holds; false when it still does not after kMaxFrames.
    bool RunUntil(const std::function<bool()>& done);

private:
    engine::Scene scene_;
};

}  // namespace savegame
