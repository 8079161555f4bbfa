// The sample scene: it holds every kind of drawable, labels and buttons beside the diagnostic
// loggers, and the program draws it headless into the screenshot file it is given.
#include <gtest/gtest.h>

#include "platform/engine/ui/button.h"
#include "platform/engine/render/camera.h"
#include "platform/engine/ui/canvas.h"
#include "platform/engine/render/clip_animation.h"
#include "platform/engine/core/hook_logger.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/render/line_drawer.h"
#include "platform/engine/render/mesh_holder.h"
#include "platform/engine/render/particle_emitter.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/render/shape_renderer.h"
#include "platform/engine/ui/text_label.h"
#include "support/run_program.h"
#include "render/screenshot.h"

namespace render_test {

using Outcome = support::ProgramRun;
using support::RunProgram;
using support::TempFolder;
namespace {
const std::string kSample = std::string(SPLOOF_ASSET_DIR) + "/scenes/sample.json";

TEST(SampleSceneTest, HoldsEveryDrawableWithLabelsAndAButton) {
    engine::Scene scene;
    engine::SceneLoader::Load(scene, kSample);
    EXPECT_TRUE(scene.FindObjectOfType<engine::HookLogger>());
    EXPECT_TRUE(engine::Camera::main());
    EXPECT_TRUE(scene.FindObjectOfType<engine::ShapeRenderer>());
    EXPECT_TRUE(scene.FindObjectOfType<engine::LineDrawer>());
    EXPECT_TRUE(scene.FindObjectOfType<engine::MeshHolder>());
    EXPECT_TRUE(scene.FindObjectOfType<engine::ParticleEmitter>());
    EXPECT_TRUE(scene.FindObjectOfType<engine::ClipAnimation>());
    EXPECT_TRUE(scene.FindObjectOfType<engine::Canvas>());
    EXPECT_TRUE(scene.FindObjectOfType<engine::Image>());
    bool worldLabel = false, canvasLabel = false;
    for (const char* path : {"Platform Start/Label", "Canvas/Score"}) {
        const engine::SceneObject* object = scene.Find(path);
        ASSERT_TRUE(object && object->GetComponent<engine::TextLabel>()) << path;
        (object->GetComponent<engine::RectTransform>() ? canvasLabel : worldLabel) = true;
    }
    EXPECT_TRUE(worldLabel && canvasLabel);
    const engine::SceneObject* play = scene.Find("Canvas/Popup/Play");
    ASSERT_TRUE(play && play->GetComponent<engine::Button>());
    EXPECT_EQ(play->GetComponent<engine::Button>()->onClick().persistentListenerCount(), 2);
}

TEST(SampleSceneTest, ProgramWritesTheLastFrameAsAScreenshot) {
    TempFolder folder("sample-shot");
    const auto shot = folder.path() / "sample.png";
    const Outcome run = RunProgram({"--headless", "--frames", "30", "--fixed-dt", "0.0166667", "--scene", kSample,
                                    "--screenshot", shot.string(), "--data-dir", folder.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture(shot);
    ASSERT_EQ(picture.width(), 540);
    ASSERT_EQ(picture.height(), 960);
    EXPECT_TRUE(ColorNear(picture.At(60, 300), engine::Color(0xa9, 0xdc, 0xff, 0xff) / 255.0f));  // background
    EXPECT_TRUE(ColorNear(picture.At(270, 300), engine::Color(0xff, 0xfa, 0xf3, 0xff) / 255.0f, 0.04f));  // popup
    EXPECT_TRUE(ColorNear(picture.At(270, 420), engine::Color(0x2e, 0xcc, 0x71, 0xff) / 255.0f, 0.04f));  // Play
}

TEST(SampleSceneTest, ProgramLetterboxesAWideScreenshot) {
    TempFolder folder("sample-wide");
    const auto shot = folder.path() / "wide.png";
    const Outcome run = RunProgram({"--headless", "--frames", "2", "--fixed-dt", "0.0166667", "--scene", kSample,
                                    "--size", "960x540", "--screenshot", shot.string(), "--data-dir",
                                    folder.path().string()});
    ASSERT_EQ(run.status, 0) << run.err;
    const Picture picture(shot);
    ASSERT_EQ(picture.width(), 960);
    EXPECT_TRUE(ColorNear(picture.At(100, 270), engine::Color(0, 0, 0, 1)));
    EXPECT_TRUE(ColorNear(picture.At(860, 270), engine::Color(0, 0, 0, 1)));
    EXPECT_TRUE(ColorNear(picture.At(480, 160), engine::Color(0xff, 0xfa, 0xf3, 0xff) / 255.0f, 0.04f));
}

TEST(SampleSceneTest, ProgramRefusesAScreenshotItCannotWrite) {
    TempFolder folder("sample-badshot");
    const Outcome run = RunProgram({"--headless", "--frames", "1", "--fixed-dt", "0.0166667", "--scene", kSample,
                                    "--screenshot", (folder.path() / "missing" / "x.png").string(), "--data-dir",
                                    folder.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.err.starts_with("sploof: cannot write the screenshot")) << run.err;
}

}  // namespace
}  // namespace render_test
