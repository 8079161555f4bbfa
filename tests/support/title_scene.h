// The shipped title scene driven headless as the program runs it (scene switches between
// frames), through touches on the game view's pixels: a 540 x 960 view, the preferences store in
// a scratch folder of the test's own, the log captured.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/engine/audio/audio_listener.h"
#include "platform/engine/audio/null_audio_output.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/input/input_system.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/scenefile/scene_switch.h"
#include "platform/engine/storage/player_prefs.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/ui/ui_input_system.h"
#include "support/run_scene.h"

namespace support {

inline constexpr engine::Vector2 kTitleView{540.0f, 960.0f};

class TitleSceneTest : public RunSceneTest {
protected:
    void SetUp() override {
        RunSceneTest::SetUp();
        std::filesystem::remove_all(dataDir);
        engine::PlayerPrefs::Open(dataDir);
        Prepare();
        audio = &engine::NullAudioOutput::Install(scene);
        input = &engine::InputSystem::Of(scene);
        input->SetScreenSize(static_cast<int>(kTitleView.x), static_cast<int>(kTitleView.y));
        scene.AddSystem<engine::UiInputSystem>();
        engine::SceneLoader::Load(scene, kAssetDir + "/scenes/title.json");
    }
    void TearDown() override {
        engine::AudioListener::SetMuted(false);
        RunSceneTest::TearDown();
        std::filesystem::remove_all(dataDir);
    }
    /// Runs before the title loads, with the store open: for a test that stores records first.
    virtual void Prepare() {}

    /// Frames as the program runs them: the switch asked for in a frame happens after it.
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            scene.Frame(kFrameTime);
            const std::string refused = engine::SceneSwitch::ApplyPending(scene);
            ASSERT_EQ(refused, "");
        }
    }
    void Seconds(double seconds) { Frames(static_cast<int>(seconds / kFrameTime + 0.5)); }
    void Touch(engine::Vector2 at) {
        input->PointerDown(0, at);
        Frames(1);
        input->PointerUp(0, at);
        Frames(1);
    }
    /// A touch on the centre of the canvas element at `path`, which must be on the screen.
    void Press(const std::string& path) {
        engine::SceneObject* object = scene.Find(path);
        ASSERT_NE(object, nullptr) << path;
        Press(*object);
    }
    void Press(engine::SceneObject& object) {
        ASSERT_TRUE(object.activeInHierarchy()) << object.path();
        const auto* rect = object.GetComponent<engine::RectTransform>();
        const engine::Vector2 centre = rect->CanvasRect().center() * rect->canvas()->PixelsPerUnit(kTitleView.x);
        ASSERT_TRUE(rect->ContainsScreenPoint(centre, kTitleView)) << object.path();
        Touch(centre);
    }
    void Key(engine::KeyCode key) {
        input->KeyDown(key);
        input->KeyUp(key);
        Frames(1);
    }
    bool Logged(const std::string& line) const {
        const auto& log = engine::Debug::Captured();
        return std::find(log.begin(), log.end(), line) != log.end();
    }
    void Until(const std::function<bool()>& done, double seconds, const char* what) {
        for (int frame = 0; frame < static_cast<int>(seconds * 60) && !done(); ++frame) Frames(1);
        ASSERT_TRUE(done()) << what;
    }
    engine::Vector2 At(const std::string& path) {
        engine::SceneObject* object = scene.Find(path);
        if (!object) throw std::runtime_error("no object " + path);
        return object->GetComponent<engine::RectTransform>()->anchoredPosition();
    }

    const std::filesystem::path dataDir = UniqueTempPath("title-scene");
    engine::Scene scene;
    engine::NullAudioOutput* audio = nullptr;
    engine::InputSystem* input = nullptr;
};

}  // namespace support
