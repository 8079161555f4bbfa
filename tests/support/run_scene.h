// A small run scene for tests, loaded from tests/run/fixtures/small_run.json: the blob on a
// start platform between two walls, two more platforms placed by hand, the camera, the score
// and high-score labels, the sound source with AudioManager, AdsManager, stand-ins for the
// course and the popup, and GameManager wired to them. It runs headless with a fixed frame time,
// a null audio output that records what was played, scripted touches and recording service
// clients; the preferences store is in memory and empty unless a test opens a folder.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "fakes/installed_services.h"
#include "fakes/recording_run_parts.h"
#include "platform/engine/core/debug_log.h"
#include "support/read_text.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace support {

inline constexpr double kFrameTime = 1.0 / 60.0;
inline const std::string kAssetDir = std::string(SPLOOF_TEST_DIR) + "/../assets";
inline const std::string kSmallRun = std::string(SPLOOF_TEST_DIR) + "/run/fixtures/small_run.json";

/// A path in the test's temporary folder that no other test process uses at the same time
/// (CTest runs the tests of one binary side by side).
inline std::string UniqueTempPath(const std::string& name) {
    return ::testing::TempDir() + std::to_string(::getpid()) + "-" + name;
}

class RunScene {
public:
    /// Loads the fixture; the first frame has not run yet. Prepare the store before this.
    explicit RunScene(const std::string& file = kSmallRun) {
        audio_ = &engine::NullAudioOutput::Install(scene);
        input_ = &engine::InputSystem::Of(scene);
        engine::SceneLoader::LoadText(scene, ReadText(file), file, kAssetDir);
    }

    /// A missing object or component ends the test with a failure naming it (the exception
    /// is caught by the test framework), never with a null dereference.
    engine::SceneObject& Object(const std::string& path) {
        engine::SceneObject* found = scene.Find(path);
        if (!found) throw std::runtime_error("no object " + path + " in the scene");
        return *found;
    }
    template <typename T>
    T& Get(const std::string& path) {
        T* component = Object(path).GetComponent<T>();
        if (!component) throw std::runtime_error("no " + engine::TypeName<T>() + " on " + path);
        return *component;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) scene.Frame(kFrameTime);
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrameTime + 0.5)); }

    /// A finger goes down at `from` (pixels of the game view), moves to `to` over `frames`
    /// frames and lifts there.
    void Swipe(engine::Vector2 from, engine::Vector2 to, int frames = 6) {
        input_->PointerDown(0, from);
        Frames(1);
        for (int i = 1; i <= frames; ++i) {
            input_->PointerMove(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
            Frames(1);
        }
        input_->PointerUp(0, to);
        Frames(1);
    }

    /// Names of the clips played so far, in order.
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (const auto& sound : audio_->Played()) names.push_back(sound.clip);
        return names;
    }

    fakes::InstalledServices services;
    engine::Scene scene;
    engine::InputSystem& input() { return *input_; }
    engine::NullAudioOutput& audio() { return *audio_; }

private:
    engine::NullAudioOutput* audio_ = nullptr;
    engine::InputSystem* input_ = nullptr;
};

/// Starts every test with an empty, in-memory preferences store and a fresh log capture.
class RunSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
        engine::Debug::StartCapture();
    }
    void TearDown() override {
        engine::Debug::StopCapture();
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::DeleteAll();
    }
};

}  // namespace support
