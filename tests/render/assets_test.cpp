// Images and fonts named by a scene: decoded once and shared, and a missing or unreadable file
// stops the load with one message naming the file and the place in the scene.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/engine/ui/image.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/render/shape_renderer.h"
#include "support/run_program.h"
#include "render/screenshot.h"

namespace render_test {

using Outcome = support::ProgramRun;
using support::RunProgram;
using support::TempFolder;
namespace {
namespace fs = std::filesystem;

std::string LoadError(const std::string& text, const fs::path& assetRoot) {
    engine::Scene scene;
    try {
        engine::SceneLoader::LoadText(scene, text, "bad.json", assetRoot);
    } catch (const engine::SceneError& e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(AssetsTest, ImagesAreDecodedOnceAndShared) {
    auto scene = LoadScene(R"({"objects": [
        {"name": "A", "components": [{"type": "ShapeRenderer", "image": "images/blob.png"}]},
        {"name": "B", "components": [{"type": "ShapeRenderer", "image": "images/blob.png"}]}]})");
    const auto& a = scene->Find("A")->GetComponent<engine::ShapeRenderer>()->sprite();
    ASSERT_TRUE(a);
    EXPECT_EQ(a, scene->Find("B")->GetComponent<engine::ShapeRenderer>()->sprite());
    EXPECT_EQ(a->width(), 128);
    EXPECT_EQ(a->pixels().size(), 128u * 128u * 4u);
}

TEST(AssetsTest, ImageFieldShowsThePictureTintedByTheColour) {
    // The star picture is white where the star is and clear around it.
    auto scene = LoadScene(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 8, "backgroundColor": "#000000"}]},
        {"name": "Star", "components": [{"type": "ShapeRenderer", "shape": "rectangle", "size": [4, 4],
                                         "image": "images/star.png", "color": "#00ff00"}]}]})");
    const Picture picture = Screenshot(*scene);
    EXPECT_TRUE(ColorNear(picture.At(270, 480), engine::Color(0, 1, 0, 1), 0.05f));
    EXPECT_TRUE(ColorNear(picture.At(270 - 110, 480 + 110), engine::Color(0, 0, 0, 1)));  // between two points
}

struct MissingAsset {
    const char* name;
    const char* components;  // one of them names `file`
    const char* file;        // relative to the asset folder
    const char* place;       // the JSON pointer of the field
};

class MissingAssetTest : public ::testing::TestWithParam<MissingAsset> {};

TEST_P(MissingAssetTest, StopsTheLoadNamingTheFileAndThePlace) {
    const std::string text = std::string(R"({"objects": [{"name": "A", "components": [)") + GetParam().components + "]}]}";
    const fs::path root = SPLOOF_ASSET_DIR;
    EXPECT_EQ(LoadError(text, root), "bad.json: " + std::string(GetParam().place) + ": missing asset file \"" +
                                         (root / GetParam().file).string() + "\"");
}

INSTANTIATE_TEST_SUITE_P(
    Files, MissingAssetTest,
    ::testing::Values(
        MissingAsset{"ShapeImage", R"({"type": "ShapeRenderer", "image": "images/none.png"})", "images/none.png",
                     "/objects/0/components/0/image"},
        MissingAsset{"UiSprite", R"({"type": "RectTransform"}, {"type": "Image", "sprite": "images/none.png"})",
                     "images/none.png", "/objects/0/components/1/sprite"},
        MissingAsset{"Font", R"({"type": "TextLabel", "font": "fonts/none.ttf"})", "fonts/none.ttf",
                     "/objects/0/components/0/font"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AssetsTest, UndecodableImageStopsTheLoadWithTheDecodersReason) {
    TempFolder root("undecodable");
    fs::create_directories(root.path() / "images");
    std::ofstream(root.path() / "images" / "broken.png") << "not a picture";
    const std::string message =
        LoadError(R"({"objects": [{"name": "A", "components": [{"type": "ShapeRenderer", "image": "images/broken.png"}]}]})",
                  root.path());
    const std::string expected = "bad.json: /objects/0/components/0/image: cannot decode the image file \"" +
                                 (root.path() / "images/broken.png").string() + "\": ";
    EXPECT_TRUE(message.starts_with(expected)) << message;
    EXPECT_GT(message.size(), expected.size());
}

TEST(AssetsTest, ProgramExitsWithTheMessageOfAMissingAsset) {
    TempFolder root("missing-asset");
    fs::create_directories(root.path() / "scenes");
    const fs::path scene = root.path() / "scenes" / "s.json";
    std::ofstream(scene) << R"({"objects": [{"name": "A", "components": [{"type": "ShapeRenderer", "image": "images/gone.png"}]}]})";
    const Outcome run = RunProgram({"--headless", "--frames", "1", "--scene", scene.string(), "--data-dir", root.path().string()});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "sploof: " + scene.string() + ": /objects/0/components/0/image: missing asset file \"" +
                           (root.path() / "images/gone.png").string() + "\"\n");
}

}  // namespace
}  // namespace render_test
