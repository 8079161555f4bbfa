// The game's frames while its online service is down, against the local client: the shipped
// scene played by the autoplay bot (`sploof --headless --autoplay --seed 1 --fixed-dt 0.0166667
// --frames N`, through the same code as main()), three minutes of game time each, with
//   local      no --services: the local client, the default;
//   refused    --services at a port where nothing listens (a stopped server);
//   silent     --services at a port that takes connections and never answers (a hung server).
// Reports the median, p99 and worst frame time, and the wall time of the whole program (its
// start, 60 frames and its end) run on its own with the same service. Each run checks that the bot played and that the network client really ran
// (it made its device secret, it kept the bot's scores in its outbox, and the silent port was
// reached); the program exits with status 1 when a check fails, or when a frame with the
// service down took 50 ms or more, or the program took a second or more (the network would have
// held it).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "app/command_line.h"
#include "app/program.h"
#include "frame_stats.h"
#include "platform/engine/audio/audio_system.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/scene.h"

namespace {

const std::string kCourse = std::string(SPLOOF_ASSET_DIR) + "/scenes/game.json";
constexpr std::int64_t kFrames = 3 * 60 * 60;
constexpr double kLongestFrameSeconds = 0.05;
constexpr double kLongestProgramSeconds = 1.0;

using Clock = std::chrono::steady_clock;
bool failed = false;

/// A loopback port that takes connections (the kernel's backlog and a thread that accepts them)
/// and never answers; or, when `listening` is false, a port where nothing listens.
class LoopbackPort {
public:
    explicit LoopbackPort(bool listening) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), size);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        if (!listening) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        ::listen(fd_, 16);
        acceptor_ = std::thread([this] {
            for (;;) {
                const int connection = ::accept(fd_, nullptr, nullptr);
                if (connection < 0) return;
                ++accepted_;
                held_.push_back(connection);
            }
        });
    }
    ~LoopbackPort() {
        if (fd_ < 0) return;
        ::shutdown(fd_, SHUT_RDWR);
        acceptor_.join();
        ::close(fd_);
        for (int connection : held_) ::close(connection);
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int accepted() const { return accepted_.load(); }

private:
    int fd_ = -1;
    int port_ = 0;
    std::atomic<int> accepted_ = 0;
    std::vector<int> held_;
    std::thread acceptor_;
};

struct BotRun {
    std::vector<double> seconds;
    int status = 0;
    std::int64_t points = 0;
    bool deviceSecret = false;
    std::size_t reportsWaiting = 0;
};

BotRun RunBot(const std::string& services) {
    const auto data = std::filesystem::temp_directory_path() / "sploof-bench-online";
    std::filesystem::remove_all(data);
    const std::string frameArg = std::to_string(kFrames), dataArg = data.string();
    std::vector<const char*> argv{"sploof", "--headless", "--autoplay", "--seed", "1", "--fixed-dt", "0.0166667",
                                  "--frames", frameArg.c_str(), "--data-dir", dataArg.c_str(), "--scene",
                                  kCourse.c_str()};
    if (!services.empty()) {
        argv.push_back("--services");
        argv.push_back(services.c_str());
    }
    const auto parsed = app::ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    BotRun run;
    run.seconds.reserve(static_cast<std::size_t>(kFrames));
    const engine::NullAudioOutput* audio = nullptr;
    app::ProgramHooks hooks;
    hooks.loaded = [&](engine::Scene& scene) {
        auto* system = scene.GetSystem<engine::AudioSystem>();
        audio = system ? dynamic_cast<const engine::NullAudioOutput*>(&system->output()) : nullptr;
    };
    auto lastEnd = Clock::now();
    std::int64_t frame = 0;
    hooks.frameEnd = [&] {
        const auto now = Clock::now();
        if (frame++ > 0) run.seconds.push_back(std::chrono::duration<double>(now - lastEnd).count());
        if (audio) run.points = audio->PlayCount("point.wav") + audio->PlayCount("high_score_point.wav");
        lastEnd = Clock::now();
    };
    run.status = app::RunProgram(std::get<app::Options>(parsed), hooks);
    run.deviceSecret = std::filesystem::exists(data / "services" / "device_secret");
    std::ifstream outbox(data / "services" / "outbox.json");
    const auto entries = nlohmann::json::parse(outbox, nullptr, false);
    if (entries.is_object() && entries.contains("reports") && entries["reports"].is_array()) {
        run.reportsWaiting = entries["reports"].size();
    }
    std::filesystem::remove_all(data);
    return run;
}

/// The wall time of the built program, from its start to its end, playing 60 frames with
/// `services`; negative when it failed.
double ProgramSeconds(const std::string& services) {
    const auto data = std::filesystem::temp_directory_path() / "sploof-bench-online-program";
    std::filesystem::remove_all(data);
    std::string command = std::string("exec '") + SPLOOF_BINARY + "' --headless --autoplay --fixed-dt 0.0166667 --frames 60 --data-dir '" +
                          data.string() + "'";
    if (!services.empty()) command += " --services " + services;
    command += " >/dev/null 2>&1";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::filesystem::remove_all(data);
    return status == 0 ? seconds : -1.0;
}

void Fail(benchmark::State& state, const std::string& why) {
    std::fprintf(stderr, "bench_online_frames: %s\n", why.c_str());
    state.SkipWithError(why.c_str());
    failed = true;
}

enum class Service { Local, Refused, Silent };

void PlayThreeMinutes(benchmark::State& state, Service service) {
    for (auto _ : state) {
        LoopbackPort port(service == Service::Silent);
        const BotRun run = RunBot(service == Service::Local ? std::string() : port.url());
        if (run.status != 0) return Fail(state, "the program exited with status " + std::to_string(run.status));
        if (run.points < 15) return Fail(state, "the bot did not play: " + std::to_string(run.points) + " points");
        if (service != Service::Local) {
            if (!run.deviceSecret) return Fail(state, "the network client did not run: it made no device secret");
            if (run.reportsWaiting == 0) return Fail(state, "the bot's scores are not waiting in the outbox");
        }
        if (service == Service::Silent && port.accepted() == 0) {
            return Fail(state, "the network client never reached the silent port");
        }
        const bench::Spread time = bench::SpreadOf(run.seconds);
        state.counters["frame_us_median"] = time.median * 1e6;
        state.counters["frame_us_p99"] = time.p99 * 1e6;
        state.counters["frame_us_max"] = time.max * 1e6;
        const double programSeconds = ProgramSeconds(service == Service::Local ? std::string() : port.url());
        state.counters["program_ms"] = programSeconds * 1e3;
        state.counters["reports_waiting"] = static_cast<double>(run.reportsWaiting);
        if (service != Service::Local && time.max >= kLongestFrameSeconds) {
            return Fail(state, "a frame took " + std::to_string(time.max * 1e3) + " ms with the service down");
        }
        if (programSeconds < 0) return Fail(state, "the program on its own failed");
        if (programSeconds >= kLongestProgramSeconds) {
            return Fail(state, "the program took " + std::to_string(programSeconds) + " s to play 60 frames and end");
        }
    }
}

void BM_LocalClient(benchmark::State& state) { PlayThreeMinutes(state, Service::Local); }
void BM_ServiceRefused(benchmark::State& state) { PlayThreeMinutes(state, Service::Refused); }
void BM_ServiceSilent(benchmark::State& state) { PlayThreeMinutes(state, Service::Silent); }

BENCHMARK(BM_LocalClient)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServiceRefused)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ServiceSilent)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return failed ? 1 : 0;
}
