// The texts a renderer readies in a scene's first frame: every label's, shown or hidden, and the
// texts it will show later, at the size the label is drawn at once it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/core/scene.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/scene_drawer.h"
#include "platform/engine/ui/text_label.h"
#include "render/screenshot.h"

namespace render_test {
namespace {

float DrawnSizeOf(const engine::DrawList& list, const std::string& text) {
    const auto texts = list.texts();
    const auto it = std::find_if(texts.begin(), texts.end(), [&](const engine::TextRun& run) { return run.text == text; });
    return it == texts.end() ? -1.0f : it->pixelSize;
}

TEST(SceneTextsTest, HiddenLabelsAndTheirTextsToComeAtTheSizeTheyShowAt) {
    auto scene = LoadScene(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera", "orthographicSize": 8}]},
        {"name": "Sign", "active": false, "components": [{"type": "TextLabel", "text": "Far", "fontSize": 1}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Toast", "active": false, "scale": [1.5, 1.5, 1], "components": [{"type": "RectTransform"}], "children": [
            {"name": "Name", "components": [{"type": "RectTransform"}, {"type": "TextLabel", "text": "First", "fontSize": 30}]}]}]}]})");
    engine::SceneObject* toast = scene->Find("Canvas/Toast");
    scene->Find("Canvas/Toast/Name")->GetComponent<engine::TextLabel>()->SetTextsToCome({"Second", "Third"});

    engine::DrawList readied;
    engine::DrawSceneTexts(*scene, {540, 960}, readied);
    toast->SetActive(true);
    engine::DrawList shown;
    engine::DrawScene(*scene, {540, 960}, shown);

    const float size = DrawnSizeOf(shown, "First");
    ASSERT_GT(size, 0.0f);
    for (const char* text : {"First", "Second", "Third"}) EXPECT_FLOAT_EQ(DrawnSizeOf(readied, text), size) << text;
    EXPECT_EQ(DrawnSizeOf(shown, "Far"), -1.0f);  // a hidden label in the world
    EXPECT_GT(DrawnSizeOf(readied, "Far"), 0.0f);
}

}  // namespace
}  // namespace render_test
