#include "app/program.h"

#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "app/asset_folder.h"
#include "app/autoplay_bot.h"
#include "app/local_services.h"
#include "app/network_services.h"
#include "platform/gameservices/net/network_game_services_client.h"
#include "app/replay_playback.h"
#include "app/replay_recording.h"
#include "effects/reduced_motion.h"
#include "menus/game_settings.h"
#include "platform/backend/headless/headless_host.h"
#include "platform/backend/app_host.h"
#include "platform/backend/sdl/sdl_data_folder.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/text_excerpt.h"
#include "platform/engine/input/input_script.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/storage/atomic_file.h"
#include "platform/engine/storage/folder_lock.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/core/random.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/localclient/json_data_file.h"
#include "platform/mobileservices/mobile_services_runtime.h"

namespace app {
namespace {

// How long a start waits for another program (a sploof-savegame command, a game quitting) to
// let go of the data folder before it gives up.
constexpr std::chrono::seconds kFolderLockWait{2};

/// While it lives, SIGTERM and SIGINT end the program as Quit does, after the frame, so that the
/// player's files are written first; a second signal ends it at once.
class QuitOnSignals {
public:
    QuitOnSignals() {
        struct sigaction action {};
        action.sa_handler = [](int) { engine::Application::Quit(); };
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        sigaction(SIGTERM, &action, &term_);
        sigaction(SIGINT, &action, &interrupt_);
    }
    ~QuitOnSignals() {
        sigaction(SIGTERM, &term_, nullptr);
        sigaction(SIGINT, &interrupt_, nullptr);
    }
    QuitOnSignals(const QuitOnSignals&) = delete;
    QuitOnSignals& operator=(const QuitOnSignals&) = delete;

private:
    struct sigaction term_ {};
    struct sigaction interrupt_ {};
};

/// The folder of the player's files; empty (with a message) when there is none.
std::filesystem::path DataFolder(const Options& options) {
    if (!options.dataDir.empty()) {
        const std::filesystem::path folder = options.dataDir;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (!error && !std::filesystem::is_directory(folder, error)) error = std::make_error_code(std::errc::not_a_directory);
        if (!error && ::access(folder.c_str(), W_OK | X_OK) != 0) error = std::error_code(errno, std::generic_category());
        if (error) {
            std::fprintf(stderr, "sploof: cannot use %s for the player's files: %s\n", engine::Quoted(folder.native()).c_str(),
                         error.message().c_str());
            return {};
        }
        return folder;
    }
    std::string error;
    std::filesystem::path folder = backend::DefaultDataFolder(error);
    if (folder.empty()) std::fprintf(stderr, "sploof: no folder for the player's files (%s); use --data-dir\n", error.c_str());
    return folder;
}

/// The online client when a service is given and this build can reach it, else the local ones.
/// Returns who seeds the course visits: the online client while its player is signed in.
ReplayRecording::VisitSeeder InstallServices(engine::Scene& scene, const std::filesystem::path& dataFolder,
                                             const Options& options,
                                             [[maybe_unused]] const std::shared_ptr<ReplayLibrary>& replays) {
#if SPLOOF_NETWORK_SERVICES
    const std::string url = ServiceUrl(options.services, dataFolder);
    if (IsUsableServiceUrl(url)) {
        auto client = InstallNetworkServices(scene, dataFolder, url, replays);
        return [client]() -> std::optional<std::uint32_t> {
            const auto run = client->NextRunSeed();
            if (run) engine::Debug::Log("Game services: visit {} of the player, seed {}", run->counter, run->seed);
            return run ? std::optional(run->seed) : std::nullopt;
        };
    }
    if (!url.empty()) engine::Debug::Log("Game services: {} is not a service address; playing offline", url);
#else
    if (!options.services.empty()) engine::Debug::Log("Game services: this build has no online client; playing offline");
#endif
    InstallLocalServices(scene, dataFolder);
    return {};
}

/// Loads the scene and the input script into the app's scene, then runs it.
int LoadAndRun(backend::AppHost& app, const Options& options, const std::filesystem::path& dataFolder,
               const ProgramHooks& hooks, ReplayRecording*& recording) {
    std::filesystem::path scenePath = options.scene;
    if (scenePath.empty()) {
        const std::filesystem::path assets = AssetFolder();
        if (assets.empty()) {
            std::fprintf(stderr, "sploof: no assets folder beside the program (%s); use --scene\n",
                         AssetFolderHint().c_str());
            return 1;
        }
        scenePath = assets / "scenes" / "title.json";
    }
    // The service clients read their files now; what they would change waits for the scene.
    localclient::JsonDataFile::HoldWrites();
    const auto replays = std::make_shared<ReplayLibrary>(dataFolder);
    ReplayRecording::VisitSeeder seeder = InstallServices(app.scene(), dataFolder, options, replays);
    if (!hooks.recordedFrame) {
        recording = &app.scene().AddSystem<ReplayRecording>(dataFolder, replays, options.seed, options.record,
                                                            std::move(seeder));
    }
    try {
        if (hooks.beforeLoad) hooks.beforeLoad(app.scene());
        if (recording) recording->Loading(app.scene(), scenePath);
        engine::SceneLoader::Load(app.scene(), scenePath);
        if (recording) recording->Loaded(app.scene());
        if (!options.input.empty()) {
            engine::InputSystem::Of(app.scene()).Play(engine::InputScript::Load(options.input));
        }
        if (options.autoplay) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
            app.scene().AddSystem<AutoplayBot>(options.seed.value_or(static_cast<std::uint32_t>(now)));
        }
        if (hooks.loaded) hooks.loaded(app.scene());
    } catch (const engine::SceneError& error) {
        std::fprintf(stderr, "sploof: %s\n", error.what());
        localclient::JsonDataFile::DropHeldWrites();
        return 1;
    } catch (const engine::InputScriptError& error) {
        std::fprintf(stderr, "sploof: %s\n", error.what());
        localclient::JsonDataFile::DropHeldWrites();
        return 1;
    }
    // Only a launch that got this far changes the player's files: a damaged prefs.json or
    // service file is set aside and rewritten with its usable entries now, before the first frame.
    engine::PlayerPrefs::Save();
    localclient::JsonDataFile::ReleaseWrites();
    try {
        return app.Run();
    } catch (const engine::SceneError& error) {  // a template that cannot be cloned mid-game
        std::fprintf(stderr, "sploof: %s\n", error.what());
        engine::PlayerPrefs::Save();
        mobileservices::MobileServicesRuntime::Flush();
        return 1;
    }
}

int OpenAndRun(const Options& options, backend::RunSettings settings, const std::filesystem::path& dataFolder,
               const ProgramHooks& hooks, ReplayRecording*& recording) {
    std::string error;
    std::unique_ptr<backend::AppHost> app = options.headless ? backend::OpenHeadlessApp(std::move(settings), error)
                                                             : backend::OpenWindowApp(std::move(settings), error);
    if (!app) {
        std::fprintf(stderr, "sploof: %s\n", error.c_str());
        return 1;
    }
    const QuitOnSignals signals;
    return LoadAndRun(*app, options, dataFolder, hooks, recording);
}

/// The program once its log is open.
int RunLogged(const Options& options, const ProgramHooks& hooks) {
    engine::Debug::SetVerbose(options.logVerbose);
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    engine::Random::InitState(options.seed.value_or(static_cast<std::uint32_t>(now)));
    const std::filesystem::path dataFolder = DataFolder(options);
    if (dataFolder.empty()) return 1;
    std::error_code made;
    std::filesystem::create_directories(dataFolder, made);
    std::string lockError;
    const std::unique_ptr<engine::FolderLock> lock = engine::FolderLock::Take(dataFolder, kFolderLockWait, lockError);
    if (!lock) {
        std::fprintf(stderr, "sploof: %s; one game at a time can use a folder of player's files\n", lockError.c_str());
        return 1;
    }
    if (const int removed = engine::RemoveStaleTemporaries(dataFolder)) {
        engine::Debug::Log("Data folder: removed {} temporary files of writes that were cut short", removed);
    }
    engine::PlayerPrefs::Open(dataFolder);
    ReducedMotion::SetForThisRun(options.reducedMotion);
    GameSettings::ApplyStored();

    backend::RunSettings settings;
    settings.frames = options.frames;
    settings.fixedDt = options.fixedDt;
    settings.screenshot = options.screenshot;
    settings.width = options.width;
    settings.height = options.height;
    settings.renderer = options.renderer;
    settings.drawEveryFrame = hooks.drawEveryFrame;
    settings.frameDrawn = hooks.frameDrawn;
    settings.framePixels = hooks.framePixels;
    // What the host's callbacks share, held by them: in a browser the main loop runs its frames
    // after this function has returned, so they may not point into its stack.
    struct Shared {
        ReplayRecording* recording = nullptr;  // the scene's system, while there is one
        bool recordFailed = false;
    };
    const auto shared = std::make_shared<Shared>();
    settings.frameEnd = [shared, frameEnd = hooks.frameEnd] {
        engine::PlayerPrefs::SaveInBackground();
        if (shared->recording) shared->recording->BetweenFrames();
        if (frameEnd) frameEnd();
    };
    if (hooks.recordedFrame) {
        settings.recordedFrame = hooks.recordedFrame;
        settings.replayInterrupted = [] { engine::Application::Quit(); };
    } else {  // the popup's Replay button
        settings.replaying = [shared] { return shared->recording && shared->recording->watching(); };
        settings.recordedFrame = [shared](double& seconds) { return shared->recording->NextWatchedFrame(seconds); };
        settings.replayInterrupted = [shared] { shared->recording->InterruptWatching(); };
    }
    settings.quit = [shared] {
        if (shared->recording) shared->recordFailed = !shared->recording->Quit();
        engine::PlayerPrefs::Save();
        mobileservices::MobileServicesRuntime::Flush();
    };
    const int status = OpenAndRun(options, std::move(settings), dataFolder, hooks, shared->recording);
    return status == 0 && shared->recordFailed ? 1 : status;
}

}  // namespace

int RunProgram(const Options& options, const ProgramHooks& hooks) {
    if (!options.replay.empty()) return RunReplay(options);
    if (options.log == "-") {
        engine::Debug::LogToStderr(true);
    } else if (!options.log.empty() && !engine::Debug::LogToFile(options.log)) {
        std::fprintf(stderr, "sploof: cannot write the log file %s\n", engine::Quoted(options.log).c_str());
        return 1;
    }
    const int status = RunLogged(options, hooks);
    // A log that lost lines is a failure of the run, as a screenshot that could not be written is.
    const std::string lost = engine::Debug::FileFailure();
    if (lost.empty()) return status;
    std::fprintf(stderr, "sploof: cannot write the log file %s: %s\n", engine::Quoted(options.log).c_str(), lost.c_str());
    return status == 0 ? 1 : status;
}

}  // namespace app
