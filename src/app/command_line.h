// The program's command line: what to load, how to run (window or headless, real or fixed
// clock, seed, window size, scripted input), what to keep (a screenshot of the last frame),
// where to log and where the player's files go.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "platform/backend/app_host.h"

namespace app {

struct Options {
    std::string scene;
    bool headless = false;
    std::optional<std::int64_t> frames;
    std::optional<double> fixedDt;
    std::optional<std::uint32_t> seed;
    std::string log;  // "" none, "-" stderr, else a file
    bool logVerbose = false;  // also the per-frame detail lines
    std::string dataDir;
    std::string screenshot;  // PNG of the last frame
    std::string input;       // a script of touches
    std::string services;    // the game service to sign in to; empty: the settings' or none
    bool autoplay = false;   // the built-in bot plays
    bool reducedMotion = false;  // for this run only, not stored
    std::string record;      // also write the visit's last run to this replay file
    std::string replay;      // play this replay file back
    bool verify = false;     // with replay: headless, as fast as it can, one JSON line
    std::string exportFile;  // with replay: write it as an animated GIF
    int exportFps = 15;
    int width = 540;         // of the window, or of the headless picture
    int height = 960;
    bool sizeGiven = false;  // --size was on the command line
    backend::RendererChoice renderer = backend::RendererChoice::Auto;  // of a window
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string message;
};

/// Parses argv; an unknown flag, a missing or bad value gives a UsageError.
std::variant<Options, UsageError> ParseCommandLine(int argc, const char* const* argv);
std::string Usage();
/// "sploof <version>" and a line end.
std::string VersionText();

}  // namespace app
