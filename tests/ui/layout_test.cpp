// Canvas layout: rectangles from anchors, pivot, size and anchored position inside their
// parents, with the objects' scales and turns, and which screen points fall inside them.
#include <gtest/gtest.h>

#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/core/scene.h"
#include "platform/engine/scenefile/scene_loader.h"

namespace ui_test {
namespace {
using engine::Rect;
using engine::Vector2;

class LayoutTest : public ::testing::Test {
protected:
    engine::RectTransform& Load(const std::string& panel, const std::string& child) {
        engine::SceneLoader::LoadText(scene_, R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Panel", )" + panel + R"(, "children": [{"name": "Child", )" + child + "}]}]}]}",
                                      "layout.json", SPLOOF_ASSET_DIR);
        return *scene_.Find("Canvas/Panel/Child")->GetComponent<engine::RectTransform>();
    }
    engine::Scene scene_;
};

TEST_F(LayoutTest, ChildRectangleFollowsItsParentsRectangle) {
    // A 600 x 400 panel whose lower-left corner is at canvas (100, 200); the child stretches
    // over its right half, 20 units in from the top and bottom, and is moved 10 units up.
    auto& child = Load(R"("components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                           "sizeDelta": [600, 400], "anchoredPosition": [100, 200]}])",
                       R"("components": [{"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1],
                           "sizeDelta": [0, -40], "anchoredPosition": [0, 10]}])");
    EXPECT_EQ(child.rect(), (Rect{{-150, -180}, {150, 180}}));
    EXPECT_EQ(child.CanvasRect(), (Rect{{400, 230}, {700, 590}}));
}

TEST_F(LayoutTest, ScaleAndTurnApplyAboutThePivot) {
    auto& child = Load(R"("components": [{"type": "RectTransform", "sizeDelta": [400, 400]}])",
                       R"("scale": [2, 0.5], "rotation": 90, "components": [{"type": "RectTransform", "pivot": [0, 0],
                           "sizeDelta": [100, 40]}])");
    // Pivot at the panel's centre (540, 960); 200 x 20 after scaling, then turned a quarter.
    const Rect r = child.CanvasRect();
    EXPECT_NEAR(r.min.x, 520, 1e-3f);
    EXPECT_NEAR(r.max.x, 540, 1e-3f);
    EXPECT_NEAR(r.min.y, 960, 1e-3f);
    EXPECT_NEAR(r.max.y, 1160, 1e-3f);
    const Vector2 view(540, 960);  // half a pixel per canvas unit
    EXPECT_TRUE(child.ContainsScreenPoint({265, 540}, view));
    EXPECT_FALSE(child.ContainsScreenPoint({275, 540}, view));
    EXPECT_FALSE(child.ContainsScreenPoint({265, 590}, view));
}

}  // namespace
}  // namespace ui_test
