#include "platform/engine/scenefile/scene_switch.h"

#include "platform/engine/core/application.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/replay/replay_watch.h"
#include "platform/engine/scenefile/field_reader.h"
#include "platform/engine/scenefile/field_traits.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace engine {
namespace {
// At namespace scope rather than in a function, so that its destructor is registered when the
// program starts and not by the first frame that looks for a request.
std::optional<std::filesystem::path> pendingRequest;
SceneSwitchObserver* observer = nullptr;
}  // namespace

void SceneSwitch::Observe(SceneSwitchObserver* o) { observer = o; }

void SceneSwitch::Request(std::filesystem::path file) { pendingRequest = std::move(file); }

std::optional<std::filesystem::path> SceneSwitch::pending() { return pendingRequest; }

std::string SceneSwitch::ApplyPending(Scene& scene) {
    std::optional<std::filesystem::path> file;
    file.swap(pendingRequest);
    if (!file) return {};
    try {
        SceneLoader::Check(*file);
    } catch (const SceneError& error) {
        Debug::Log("Scene switch refused, the scene runs on: {}", error.what());
        return error.what();
    }
    const std::string previous = scene.sourceFile();
    if (observer) observer->Leaving(scene);
    scene.Unload();
    try {
        if (observer) observer->Loading(scene, *file);
        SceneLoader::Load(scene, *file);
    } catch (const SceneError& error) {
        // Checked a moment ago, so the file changed in between: back to the scene that ran.
        Debug::Log("Scene switch failed, reloading {}: {}", previous, error.what());
        scene.Unload();
        if (observer) observer->Loading(scene, previous);
        SceneLoader::Load(scene, previous);
        if (observer) observer->Loaded(scene);
        return error.what();
    }
    if (observer) observer->Loaded(scene);
    Debug::Log("Scene loaded: {}", file->filename().string());
    return {};
}

std::function<void()> SceneSwitch::ReadAction(const nlohmann::json& listener, const FieldReader& r) {
    std::string action, scene;
    for (const auto& [key, value] : listener.items()) {
        if (key == "action") FieldTraits<std::string>::Read(value, action, r.At(key));
        else if (key == "scene") FieldTraits<std::string>::Read(value, scene, r.At(key));
        else r.At(key).Fail("unknown key \"" + key + "\" of an action");
    }
    if (action == "Quit") {
        if (!scene.empty()) r.At("scene").Fail("Quit takes no scene");
        return [] { Application::Quit(); };
    }
    if (action == "WatchBestReplay") {
        if (!scene.empty()) r.At("scene").Fail("WatchBestReplay takes no scene");
        return [] { ReplayWatch::Request(); };
    }
    if (action != "LoadScene") {
        r.At("action").Fail("unknown action \"" + action + "\" (LoadScene, Quit or WatchBestReplay)");
    }
    if (scene.empty()) r.Fail("missing required key \"scene\" of LoadScene");
    return [file = r.At("scene").AssetFile(scene)] { Request(file); };
}

}  // namespace engine
