#include "app/command_line.h"

#include <cmath>
#include <string_view>

#include "platform/engine/core/number_text.h"
#include "platform/engine/core/text_excerpt.h"

namespace app {
namespace {
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;
}  // namespace

std::string Usage() {
    return "usage: sploof [--scene FILE] [--headless] [--frames N] [--fixed-dt S] [--seed N]\n"
           "              [--screenshot FILE] [--size WxH] [--input FILE] [--autoplay] [--log FILE|-]\n"
           "              [--log-verbose] [--data-dir DIR] [--services URL] [--reduced-motion]\n"
           "              [--renderer R] [--record FILE] [--replay FILE [--verify | --export FILE.gif\n"
           "              [--fps N]]] [--help] [--version]\n"
           "  --scene FILE       scene file to load (default: the title screen)\n"
           "  --headless         no window and no audio device\n"
           "  --frames N         exit after N frames\n"
           "  --fixed-dt S       every frame takes S seconds of game time (deterministic runs)\n"
           "  --seed N           seed of the random numbers (deterministic runs)\n"
           "  --screenshot FILE  write the last frame as a PNG picture\n"
           "  --size WxH         window (or headless picture) size in pixels (default: 540x960)\n"
           "  --input FILE       play a script of touches (see the input scripts' format)\n"
           "  --autoplay         a built-in bot presses Play and flings the blob\n"
           "  --log FILE|-       write the debug log to FILE, or to stderr with -\n"
           "  --log-verbose      with --log: also the per-frame detail lines (two per wave vertex)\n"
           "  --data-dir DIR     folder of the player's files (default: the user's data folder)\n"
           "  --services URL     sign in to this game service (http://host:port) for shared\n"
           "                     leaderboards (default: services/settings.json's, else offline)\n"
           "  --reduced-motion   no shake, colour drift or spin in this run (the setting is not stored)\n"
           "  --renderer R       what a window draws with: software, opengl, or auto (the default:\n"
           "                     the fastest here; software where OpenGL would draw in software)\n"
           "  --record FILE      also write the last run played to FILE as a replay (with --autoplay: the bot's)\n"
           "  --replay FILE      play a replay back (Escape, a click or a tap ends it)\n"
           "  --verify           with --replay: check it headless, print one JSON line, exit 0 if its score reproduced\n"
           "  --export FILE.gif  with --replay: write it as an animated GIF (--size, default 270x480)\n"
           "  --fps N            with --export: frames a second of the picture (default: 15)\n"
           "  --help             show this text\n"
           "  --version          show the version\n";
}

std::string VersionText() { return "sploof " SPLOOF_VERSION "\n"; }

std::variant<Options, UsageError> ParseCommandLine(int argc, const char* const* argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        auto value = [&]() -> std::optional<std::string_view> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string_view(argv[++i]);
        };
        auto missing = [&] { return UsageError{std::string(flag) + " needs a value"}; };
        auto bad = [&](std::string_view v) {
            return UsageError{"bad value for " + std::string(flag) + ": " + engine::Quoted(v)};
        };
        if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--version") {
            options.version = true;
        } else if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--autoplay") {
            options.autoplay = true;
        } else if (flag == "--log-verbose") {
            options.logVerbose = true;
        } else if (flag == "--reduced-motion") {
            options.reducedMotion = true;
        } else if (flag == "--verify") {
            options.verify = true;
        } else if (flag == "--scene" || flag == "--log" || flag == "--data-dir" || flag == "--screenshot" ||
                   flag == "--input" || flag == "--services" || flag == "--record" || flag == "--replay" ||
                   flag == "--export") {
            const auto v = value();
            if (!v || v->empty()) return missing();
            std::string& target = flag == "--scene"        ? options.scene
                                  : flag == "--log"        ? options.log
                                  : flag == "--data-dir"   ? options.dataDir
                                  : flag == "--screenshot" ? options.screenshot
                                  : flag == "--services"   ? options.services
                                  : flag == "--record"     ? options.record
                                  : flag == "--replay"     ? options.replay
                                  : flag == "--export"     ? options.exportFile
                                                           : options.input;
            if (flag == "--services" && !v->starts_with("http://") && !v->starts_with("https://")) return bad(*v);
            target = std::string(*v);
        } else if (flag == "--size") {
            const auto v = value();
            if (!v) return missing();
            const std::size_t x = v->find('x');
            int width = 0, height = 0;
            if (x == std::string_view::npos || !engine::ParseNumber(v->substr(0, x), width) ||
                !engine::ParseNumber(v->substr(x + 1), height) || width < kMinSide || height < kMinSide || width > kMaxSide ||
                height > kMaxSide) {
                return bad(*v);
            }
            options.width = width;
            options.height = height;
            options.sizeGiven = true;
        } else if (flag == "--frames") {
            const auto v = value();
            if (!v) return missing();
            std::int64_t frames = 0;
            if (!engine::ParseNumber(*v, frames) || frames < 0) return bad(*v);
            options.frames = frames;
        } else if (flag == "--fixed-dt") {
            const auto v = value();
            if (!v) return missing();
            double dt = 0;
            if (!engine::ParseNumber(*v, dt) || !std::isfinite(dt) || dt <= 0 || dt > 1) return bad(*v);
            options.fixedDt = dt;
        } else if (flag == "--renderer") {
            const auto v = value();
            if (!v) return missing();
            if (*v == "auto") {
                options.renderer = backend::RendererChoice::Auto;
            } else if (*v == "software") {
                options.renderer = backend::RendererChoice::Software;
            } else if (*v == "opengl") {
                options.renderer = backend::RendererChoice::OpenGL;
            } else {
                return bad(*v);
            }
        } else if (flag == "--fps") {
            const auto v = value();
            if (!v) return missing();
            int fps = 0;
            if (!engine::ParseNumber(*v, fps) || fps < 1 || fps > 60) return bad(*v);
            options.exportFps = fps;
        } else if (flag == "--seed") {
            const auto v = value();
            if (!v) return missing();
            std::uint32_t seed = 0;
            if (!engine::ParseNumber(*v, seed)) return bad(*v);
            options.seed = seed;
        } else {
            return UsageError{"unknown option " + engine::Quoted(flag)};
        }
    }
    if ((options.verify || !options.exportFile.empty()) && options.replay.empty()) {
        return UsageError{options.verify ? "--verify needs --replay FILE" : "--export needs --replay FILE"};
    }
    if (options.verify && !options.exportFile.empty()) return UsageError{"--verify and --export do not go together"};
    if (!options.replay.empty() && (!options.record.empty() || options.autoplay || !options.input.empty())) {
        return UsageError{"--replay plays a recorded run: no --record, --autoplay or --input with it"};
    }
    return options;
}

}  // namespace app
