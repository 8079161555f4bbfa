// Moving from one scene file to another (title -> course -> title). A button listener or a key
// binding in a scene file names the engine action {"action": "LoadScene", "scene": "scenes/x.json"}
// (the path relative to the asset folder); the request waits for the end of the frame, and the
// program applies it between frames: the new file is checked first, so a broken one keeps the
// running scene and is reported; then the old scene's content is unloaded whole (hooks, frame
// tasks) and the new file loads into the same scene, with the same input, sound and drawing.
// {"action": "Quit"} asks the program to end after the frame, as Application::Quit does;
// {"action": "WatchBestReplay"} asks to watch the course's best run (replay_watch.h).
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class FieldReader;
class Scene;

/// Told of every switch that goes ahead (the program's replays start and end with them).
class SceneSwitchObserver {
public:
    virtual ~SceneSwitchObserver() = default;
    /// The old scene is still whole.
    virtual void Leaving(Scene&) {}
    /// The old content is gone; `file` loads next.
    virtual void Loading(Scene&, const std::filesystem::path& file) { (void)file; }
    /// `file` has loaded.
    virtual void Loaded(Scene&) {}
};

class SceneSwitch {
public:
    /// Not owned; null stops.
    static void Observe(SceneSwitchObserver* observer);

    /// Asks for `file` to be loaded after this frame; a later request in the same frame wins.
    static void Request(std::filesystem::path file);
    static std::optional<std::filesystem::path> pending();
    /// Applies the pending request, if any. The error (one line naming the file and the place)
    /// when the new file was refused and the old scene runs on; empty otherwise.
    static std::string ApplyPending(Scene& scene);

    /// The call behind an {"action": ...} listener of a scene file; stops the load on an
    /// unknown action or a missing scene file.
    static std::function<void()> ReadAction(const nlohmann::json& listener, const FieldReader& r);
};

}  // namespace engine
