// The order of hooks, frame tasks and engine phases in a scene load and in frames, read from the
// debug log that HookLogger and FrameProbe write.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/frame_probe.h"
#include "platform/engine/core/component_registry.h"
#include "platform/engine/core/hook_logger.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"
#include "platform/engine/core/time.h"

namespace {

using engine::Debug;
using Lines = std::vector<std::string>;

// Destroys its target from its Update in a chosen frame; listed first in the scene, so it runs
// before the target's own Update.
class TestDestroyer : public engine::Component {
public:
    static void Reflect(engine::FieldList<TestDestroyer>& fields) {
        fields.Field("target", &TestDestroyer::target).Field("frame", &TestDestroyer::frame);
    }
    void Update() override {
        if (engine::Time::FrameCount() == frame && target) scene().Destroy(*target);
    }

private:
    engine::Ref<engine::SceneObject> target;
    int frame = 0;
};

ENGINE_REGISTER_COMPONENT(TestDestroyer, "TestDestroyer")

constexpr double kFrame = 0.02;  // one physics step per frame

class FrameOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene_.AddSystem<engine::testing::FrameProbe>();
        Debug::StartCapture();
    }
    void TearDown() override { Debug::StopCapture(); }

    void Load(const std::string& text) { engine::SceneLoader::LoadText(scene_, text, "order.json", "."); }
    // The lines logged since the previous call.
    Lines Take() {
        Lines lines = Debug::Captured();
        Debug::StartCapture();
        return lines;
    }

    engine::Scene scene_;
};

TEST_F(FrameOrderTest, LoadWakesEverythingThenEnablesAndFramesRunInEngineOrder) {
    Load(R"({"objects": [
        {"name": "A", "components": [{"type": "HookLogger", "label": "A", "frameTask": true, "endOfFrameTask": true}],
         "children": [{"name": "C", "components": [{"type": "HookLogger", "label": "C"}]}]},
        {"name": "B", "components": [{"type": "HookLogger", "label": "B"}]}]})");
    EXPECT_EQ(Take(), (Lines{"A: Awake frame 0", "C: Awake frame 0", "B: Awake frame 0",  //
                             "A: OnEnable frame 0", "C: OnEnable frame 0", "B: OnEnable frame 0"}));

    scene_.Frame(kFrame);
    EXPECT_EQ(Take(), (Lines{"FixedStep frame 1", "BeginFrame frame 1",                                //
                             "A: Start frame 1", "C: Start frame 1", "B: Start frame 1",               //
                             "A: Update frame 1", "C: Update frame 1", "B: Update frame 1",            //
                             "A: LateUpdate frame 1", "C: LateUpdate frame 1", "B: LateUpdate frame 1",  //
                             "Render frame 1", "A: task at end of frame frame 1", "EndFrame frame 1"}));

    scene_.Frame(kFrame);
    EXPECT_EQ(Take(), (Lines{"FixedStep frame 2", "BeginFrame frame 2",                                //
                             "A: Update frame 2", "C: Update frame 2", "B: Update frame 2",            //
                             "A: task after next frame frame 2",                                       //
                             "A: LateUpdate frame 2", "C: LateUpdate frame 2", "B: LateUpdate frame 2",  //
                             "Render frame 2", "A: task at end of frame frame 2", "EndFrame frame 2"}));
}

TEST_F(FrameOrderTest, DestroyedSubtreeStillUpdatesThatFrameAndGoesAfterRender) {
    Load(R"({"objects": [
        {"name": "Killer", "components": [{"type": "TestDestroyer", "target": "Doomed", "frame": 2}]},
        {"name": "Doomed", "components": [{"type": "HookLogger", "label": "Doomed"}],
         "children": [{"name": "Kid", "components": [{"type": "HookLogger", "label": "Kid"}]}]},
        {"name": "Survivor", "components": [{"type": "HookLogger", "label": "Survivor"}]}]})");
    scene_.Frame(kFrame);
    Take();

    scene_.Frame(kFrame);
    EXPECT_EQ(Take(), (Lines{"FixedStep frame 2", "BeginFrame frame 2",                                         //
                             "Doomed: Update frame 2", "Kid: Update frame 2", "Survivor: Update frame 2",       //
                             "Doomed: LateUpdate frame 2", "Kid: LateUpdate frame 2", "Survivor: LateUpdate frame 2",
                             "Render frame 2",                                                                  //
                             "Doomed: OnDisable frame 2", "Kid: OnDisable frame 2",                             //
                             "Doomed: OnDestroy frame 2", "Kid: OnDestroy frame 2", "EndFrame frame 2"}));
    EXPECT_EQ(scene_.Find("Doomed"), nullptr);

    scene_.Frame(kFrame);
    EXPECT_EQ(Take(), (Lines{"FixedStep frame 3", "BeginFrame frame 3", "Survivor: Update frame 3",
                             "Survivor: LateUpdate frame 3", "Render frame 3", "EndFrame frame 3"}));
}

// Enables the hook logger on its target from its Start.
class TestEnabler : public engine::Component {
public:
    static void Reflect(engine::FieldList<TestEnabler>& fields) { fields.Field("target", &TestEnabler::target); }
    void Start() override { target->GetComponent<engine::HookLogger>()->SetEnabled(true); }

private:
    engine::Ref<engine::SceneObject> target;
};

ENGINE_REGISTER_COMPONENT(TestEnabler, "TestEnabler")

struct EnabledByStart {
    const char* name;
    bool enabledFirst;  // listed ahead of the component that enables it
    Lines firstFrame;
    Lines secondFrame;
};

class EnabledByStartTest : public FrameOrderTest, public ::testing::WithParamInterface<EnabledByStart> {};

// A component never updates before its Start: one that the Start loop has already passed starts
// and updates from the next frame; one still ahead of it starts and updates in this frame.
TEST_P(EnabledByStartTest, StartsBeforeItsFirstUpdate) {
    const std::string late = R"({"name": "Late", "components": [{"type": "HookLogger", "label": "L", "enabled": false}]})";
    const std::string starter = R"({"name": "Starter", "components": [{"type": "TestEnabler", "target": "Late"}]})";
    Load(R"({"objects": [)" + (GetParam().enabledFirst ? late + ", " + starter : starter + ", " + late) + "]}");
    EXPECT_EQ(Take(), (Lines{"L: Awake frame 0"}));
    scene_.Frame(kFrame);
    EXPECT_EQ(Take(), GetParam().firstFrame);
    scene_.Frame(kFrame);
    EXPECT_EQ(Take(), GetParam().secondFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, EnabledByStartTest,
    ::testing::Values(
        EnabledByStart{"AlreadyPassed", true,
                       Lines{"FixedStep frame 1", "BeginFrame frame 1", "L: OnEnable frame 1", "Render frame 1",
                             "EndFrame frame 1"},
                       Lines{"FixedStep frame 2", "BeginFrame frame 2", "L: Start frame 2", "L: Update frame 2",
                             "L: LateUpdate frame 2", "Render frame 2", "EndFrame frame 2"}},
        EnabledByStart{"StillAhead", false,
                       Lines{"FixedStep frame 1", "BeginFrame frame 1", "L: OnEnable frame 1", "L: Start frame 1",
                             "L: Update frame 1", "L: LateUpdate frame 1", "Render frame 1", "EndFrame frame 1"},
                       Lines{"FixedStep frame 2", "BeginFrame frame 2", "L: Update frame 2", "L: LateUpdate frame 2",
                             "Render frame 2", "EndFrame frame 2"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
