// Screenshots of small scenes: shapes where the camera puts them, the background colour, line
// gradients, text inside its label's rectangle, canvas rectangles placed by their anchors and
// anchored positions, and the letterbox bars of a window that is not 9:16.
#include <gtest/gtest.h>

#include "platform/engine/render/camera.h"
#include "platform/engine/ui/rect_transform.h"
#include "render/screenshot.h"

namespace render_test {
namespace {
using engine::Color;
using engine::Vector2;
using engine::Vector3;

const Color kBackground{0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f, 1.0f};
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

std::string CameraAt(const char* position, float size) {
    return std::string(R"({"name": "Camera", "tag": "MainCamera", "position": )") + position +
           R"(, "components": [{"type": "Camera", "orthographicSize": )" + std::to_string(size) +
           R"(, "backgroundColor": "#204060"}]})";
}

TEST(DrawingTest, ShapeAppearsWhereTheCameraPutsItOnTheBackground) {
    // A camera off the origin that shows 2 x 4 world units vertically: the circle at (3, 1) is
    // 1 unit right of and 2 units below the camera, at 120 pixels per unit.
    auto scene = LoadScene(R"({"objects": [)" + CameraAt("[2, 3, -10]", 4) + R"(,
        {"name": "Ball", "position": [3, 1], "components": [
          {"type": "ShapeRenderer", "shape": "circle", "size": [1, 1], "color": "#ff0000"}]}]})");
    const Picture picture = Screenshot(*scene);
    const Vector2 centre(270 + 120, 480 + 240);
    EXPECT_EQ(engine::Camera::main()->WorldToScreenPoint({3, 1, 0}, {540, 960}), Vector2(390, 240));
    EXPECT_TRUE(ColorNear(picture.At(centre), kRed));
    EXPECT_TRUE(ColorNear(picture.At(centre + Vector2(55, 0)), kRed));   // inside the 60-pixel radius
    EXPECT_TRUE(ColorNear(picture.At(centre + Vector2(0, -55)), kRed));
    EXPECT_TRUE(ColorNear(picture.At(centre + Vector2(66, 0)), kBackground));  // past the soft edge
    EXPECT_TRUE(ColorNear(picture.At(centre + Vector2(45, 45)), kBackground));  // a corner of its box
    EXPECT_TRUE(ColorNear(picture.At(5, 5), kBackground));
    EXPECT_TRUE(ColorNear(picture.At(534, 954), kBackground));
}

TEST(DrawingTest, ShapesFollowTheirTransformAndSortingOrder) {
    // A rotated, scaled rectangle with a circle drawn over it by its sorting value, although it
    // comes first in the file.
    auto scene = LoadScene(R"({"objects": [)" + CameraAt("[0, 0, -10]", 8) + R"(,
        {"name": "Dot", "components": [
          {"type": "ShapeRenderer", "shape": "circle", "size": [1, 1], "color": "#0000ff", "sortingOrder": 1}]},
        {"name": "Bar", "rotation": 90, "scale": [2, 1], "components": [
          {"type": "ShapeRenderer", "shape": "rectangle", "size": [2, 0.5], "color": "#ff0000"}]}]})");
    const Picture picture = Screenshot(*scene);
    EXPECT_TRUE(ColorNear(picture.At(270, 480), kBlue));
    // Turned upright and stretched to 4 units long: it reaches 2 units (120 pixels) up and down.
    EXPECT_TRUE(ColorNear(picture.At(270, 480 - 110), kRed));
    EXPECT_TRUE(ColorNear(picture.At(270, 480 + 110), kRed));
    EXPECT_TRUE(ColorNear(picture.At(270 + 40, 480), kBackground));  // only 0.25 units wide
}

TEST(DrawingTest, GradientLineShowsItsTwoEndColours) {
    auto scene = LoadScene(R"({"objects": [)" + CameraAt("[0, 0, -10]", 8) + R"(,
        {"name": "Line", "position": [0, 2], "components": [
          {"type": "LineDrawer", "points": [[-3, 0], [3, 0]], "width": 0.5, "colorGradient": ["#ff0000", "#0000ff"]}]}]})");
    const Picture picture = Screenshot(*scene);
    const int y = 480 - 120;
    // The line runs from x = 90 to x = 450; a pixel two in from each end is 0.6 % along it.
    EXPECT_TRUE(ColorNear(picture.At(92, y), kRed, 0.03f));
    EXPECT_TRUE(ColorNear(picture.At(448, y), kBlue, 0.03f));
    EXPECT_TRUE(ColorNear(picture.At(270, y), Color(0.5f, 0, 0.5f, 1), 0.03f));
    EXPECT_TRUE(ColorNear(picture.At(270, y - 12), Color(0.5f, 0, 0.5f, 1), 0.03f));  // 0.25 units each side: 15 pixels
    EXPECT_TRUE(ColorNear(picture.At(270, y - 18), kBackground));
    EXPECT_TRUE(ColorNear(picture.At(80, y), kBackground));
}

struct LabelCase {
    const char* alignment;
    float expectedCentre;  // of the text's pixels, as a fraction of the rectangle's width
};

class TextLabelTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(TextLabelTest, TextPixelsLieInsideTheLabelRectangleOnItsSide) {
    // A 600 x 200 canvas rectangle centred at canvas (540, 960) holds a black label: half-size
    // in pixels, so the rectangle spans x 120..420 and y 430..530 of the picture.
    auto scene = LoadScene(std::string(R"({"objects": [)") + CameraAt("[0, 0, -10]", 8) + R"(,
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Label", "components": [
            {"type": "RectTransform", "sizeDelta": [600, 200]},
            {"type": "TextLabel", "text": "Sploof", "fontSize": 80, "color": "#000000", "alignment": ")" +
                           GetParam().alignment + R"("}]}]}]})");
    const Picture picture = Screenshot(*scene);
    int inside = 0, outside = 0;
    float sumX = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.At(x, y).r > 0.06f) continue;  // not a text pixel
            const bool in = x >= 120 && x < 420 && y >= 430 && y < 530;
            (in ? inside : outside) += 1;
            if (in) sumX += static_cast<float>(x);
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    const float centre = (sumX / static_cast<float>(inside) - 120.0f) / 300.0f;
    EXPECT_NEAR(centre, GetParam().expectedCentre, 0.12f);
}

INSTANTIATE_TEST_SUITE_P(Alignments, TextLabelTest,
                         ::testing::Values(LabelCase{"left", 0.22f}, LabelCase{"center", 0.5f}, LabelCase{"right", 0.78f}),
                         [](const auto& info) { return std::string(info.param.alignment); });

TEST(DrawingTest, WorldLabelIsCentredOnItsObject) {
    auto scene = LoadScene(R"({"objects": [)" + CameraAt("[0, 0, -10]", 8) + R"(,
        {"name": "Label", "position": [-2, 3], "components": [
          {"type": "TextLabel", "text": "HI", "fontSize": 1, "color": "#ffffff"}]}]})");
    const Picture picture = Screenshot(*scene);
    float sumX = 0, sumY = 0;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.At(x, y).r < 0.9f) continue;
            sumX += static_cast<float>(x);
            sumY += static_cast<float>(y);
            ++count;
        }
    }
    ASSERT_GT(count, 100);
    EXPECT_NEAR(sumX / static_cast<float>(count), 270 - 120, 4.0f);
    EXPECT_NEAR(sumY / static_cast<float>(count), 480 - 180, 8.0f);
}

TEST(DrawingTest, LabelShadowIsDrawnBeneathTheTextAtItsOffset) {
    // A white label with a red shadow 20 canvas units right and down: 10 pixels at half size.
    auto scene = LoadScene(std::string(R"({"objects": [)") + CameraAt("[0, 0, -10]", 8) + R"(,
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
          {"name": "Label", "components": [
            {"type": "RectTransform", "sizeDelta": [600, 200]},
            {"type": "TextLabel", "text": "HI", "fontSize": 120, "color": "#ffffff",
             "shadowColor": "#ff0000", "shadowOffset": [20, -20]}]}]}]})");
    const Picture picture = Screenshot(*scene);
    Vector2 white(0), red(0);
    int whites = 0, reds = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const Color c = picture.At(x, y);
            const Vector2 at(static_cast<float>(x), static_cast<float>(y));
            if (c.r > 0.95f && c.g > 0.95f && c.b > 0.95f) white += at, ++whites;
            if (c.r > 0.95f && c.g < 0.05f && c.b < 0.05f) red += at, ++reds;
        }
    }
    ASSERT_GT(whites, 100);
    ASSERT_GT(reds, 100) << "the shadow shows where the text does not cover it";
    // The shadow's visible part is its lower right rim, so its centre lies right of and below the text's.
    const Vector2 shift = red / static_cast<float>(reds) - white / static_cast<float>(whites);
    EXPECT_GT(shift.x, 2.0f);
    EXPECT_GT(shift.y, 2.0f);
    EXPECT_LT(shift.x, 14.0f);
    EXPECT_LT(shift.y, 14.0f);
}

struct PlacementCase {
    const char* name;
    const char* rect;  // RectTransform fields
    float left, top, right, bottom;  // expected picture pixels of the rectangle
};

class CanvasPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CanvasPlacementTest, RectangleSitsWhereItsAnchorsAndAnchoredPositionPutIt) {
    // The canvas is 1080 x 1920 units on a 540 x 960 picture: half a pixel per unit.
    auto scene = LoadScene(std::string(R"({"objects": [)") + CameraAt("[0, 0, -10]", 8) + R"(,
        {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1080, 1920]}], "children": [
          {"name": "Panel", "components": [{"type": "RectTransform", )" + GetParam().rect + R"(},
            {"type": "Image", "color": "#ff0000"}]}]}]})");
    const Picture picture = Screenshot(*scene);
    const PlacementCase& c = GetParam();
    EXPECT_TRUE(ColorNear(picture.At(static_cast<int>(c.left) + 2, static_cast<int>(c.top) + 2), kRed));
    EXPECT_TRUE(ColorNear(picture.At(static_cast<int>(c.right) - 3, static_cast<int>(c.bottom) - 3), kRed));
    EXPECT_TRUE(ColorNear(picture.At(static_cast<int>(c.left) - 3, static_cast<int>(c.top) + 2), kBackground));
    EXPECT_TRUE(ColorNear(picture.At(static_cast<int>(c.right) + 2, static_cast<int>(c.bottom) - 3), kBackground));
    EXPECT_TRUE(ColorNear(picture.At(static_cast<int>(c.left) + 2, static_cast<int>(c.top) - 3), kBackground));
    if (c.bottom + 2 < static_cast<float>(picture.height())) {
        EXPECT_TRUE(ColorNear(picture.At(static_cast<int>(c.right) - 3, static_cast<int>(c.bottom) + 2), kBackground));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rectangles, CanvasPlacementTest,
    ::testing::Values(
        // 200 x 100 units in the middle of the canvas: 100 x 50 pixels around (270, 480).
        PlacementCase{"Centred", R"("sizeDelta": [200, 100])", 220, 455, 320, 505},
        // The same moved by its anchored position (+300, -400 units: right and down).
        PlacementCase{"MovedByAnchoredPosition", R"("sizeDelta": [200, 100], "anchoredPosition": [300, -400])", 370, 655,
                      470, 705},
        // Anchored to the top-right corner with its pivot there, 20 units in from each edge.
        PlacementCase{"TopRightCorner",
                      R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [200, 100], "anchoredPosition": [-20, -20])",
                      430, 10, 530, 60},
        // Stretched across the bottom fifth, 40 units short of each side.
        PlacementCase{"StretchedAlongTheBottom", R"("anchorMin": [0, 0], "anchorMax": [1, 0.2], "sizeDelta": [-80, 0])", 20,
                      768, 520, 960}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingTest, WideWindowShowsTheGameViewBetweenLetterboxBars) {
    // A 960 x 540 window holds a 304 x 540 game view in its middle: bars of 328 pixels.
    auto scene = LoadScene(R"({"objects": [)" + CameraAt("[0, 0, -10]", 8) + R"(,
        {"name": "Ball", "components": [{"type": "ShapeRenderer", "shape": "circle", "size": [1, 1], "color": "#ff0000"}]}]})");
    const Picture picture = Screenshot(*scene, 960, 540);
    const Color black(0, 0, 0, 1);
    for (int y : {0, 270, 539}) {
        EXPECT_TRUE(ColorNear(picture.At(0, y), black));
        EXPECT_TRUE(ColorNear(picture.At(327, y), black));
        EXPECT_TRUE(ColorNear(picture.At(328, y), kBackground));
        EXPECT_TRUE(ColorNear(picture.At(631, y), kBackground));
        EXPECT_TRUE(ColorNear(picture.At(632, y), black));
        EXPECT_TRUE(ColorNear(picture.At(959, y), black));
    }
    EXPECT_TRUE(ColorNear(picture.At(480, 270), kRed));  // the world keeps its place in the view
}

TEST(DrawingTest, TallWindowHasBarsAboveAndBelow) {
    auto scene = LoadScene(R"({"objects": [)" + CameraAt("[0, 0, -10]", 8) + "]}");
    const Picture picture = Screenshot(*scene, 540, 1200);  // a 540 x 960 view, 120-pixel bars
    EXPECT_TRUE(ColorNear(picture.At(270, 119), Color(0, 0, 0, 1)));
    EXPECT_TRUE(ColorNear(picture.At(270, 120), kBackground));
    EXPECT_TRUE(ColorNear(picture.At(270, 1079), kBackground));
    EXPECT_TRUE(ColorNear(picture.At(270, 1080), Color(0, 0, 0, 1)));
}

}  // namespace
}  // namespace render_test
