// What a frame hands to the backend: insides of opaque shapes in opaque batches and only the
// soft edges blended, nothing for what misses the view, one quad a particle; and the picture
// of a translucent shape over an opaque one, drawn in software through those batches.
#include <gtest/gtest.h>

#include "platform/engine/render/draw_list.h"
#include "platform/engine/render/scene_drawer.h"
#include "render/screenshot.h"

namespace render_test {
namespace {
using engine::BlendMode;
using engine::Color;
using engine::Vector2;

constexpr const char* kCamera = R"({"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
    "components": [{"type": "Camera", "orthographicSize": 8, "backgroundColor": "#204060"}]})";

struct Counts {
    std::size_t opaque = 0, blended = 0, textured = 0;
};

Counts TrianglesOf(const std::string& objects) {
    auto scene = LoadScene(std::string(R"({"objects": [)") + kCamera + ", " + objects + "]}");
    engine::DrawList list;
    engine::DrawScene(*scene, {540, 960}, list);
    Counts counts;
    for (const engine::GeometryBatch& batch : list.geometry()) {
        const std::size_t triangles = batch.indices.size() / 3;
        if (batch.texture) counts.textured += triangles;
        (batch.blend == BlendMode::Opaque ? counts.opaque : counts.blended) += triangles;
        for (std::size_t t = 0; t < batch.indices.size(); t += 3) {
            Vector2 lo(1e9f), hi(-1e9f);
            for (std::size_t k = t; k < t + 3; ++k) {
                lo = glm::min(lo, batch.vertices[static_cast<std::size_t>(batch.indices[k])].position);
                hi = glm::max(hi, batch.vertices[static_cast<std::size_t>(batch.indices[k])].position);
            }
            EXPECT_TRUE(hi.x >= 0 && hi.y >= 0 && lo.x <= 540 && lo.y <= 960) << "a triangle wholly outside the view";
        }
    }
    return counts;
}

std::string Shape(const char* position, const char* shape, const char* size, const char* color) {
    return std::string(R"({"name": "S", "position": )") + position + R"(, "components": [{"type": "ShapeRenderer", "shape": ")" +
           shape + R"(", "size": )" + size + R"(, "color": ")" + color + R"("}]})";
}

TEST(DrawBatchesTest, OpaqueInsidesTranslucentShapesAndWhatMissesTheView) {
    const Counts opaque = TrianglesOf(Shape("[0, 0]", "circle", "[2, 2]", "#ff0000"));
    EXPECT_GT(opaque.opaque, 0u);
    EXPECT_GT(opaque.blended, 0u);  // the soft edge
    EXPECT_LE(opaque.blended, 2 * opaque.opaque + 8);

    const Counts translucent = TrianglesOf(Shape("[0, 0]", "circle", "[2, 2]", "#ff000080"));
    EXPECT_EQ(translucent.opaque, 0u);
    EXPECT_EQ(translucent.blended, opaque.opaque + opaque.blended);

    const Counts away = TrianglesOf(Shape("[0, 40]", "roundedRectangle", "[6, 3]", "#ff0000"));
    EXPECT_EQ(away.opaque + away.blended, 0u);

    // A wall far taller than the view keeps only the triangles that reach into it.
    const Counts wall = TrianglesOf(Shape("[4, 0]", "roundedRectangle", "[0.5, 6000]", "#7f8cf0"));
    EXPECT_GT(wall.opaque, 0u);
    EXPECT_LT(wall.opaque + wall.blended, TrianglesOf(Shape("[4, 0]", "roundedRectangle", "[0.5, 10]", "#7f8cf0")).opaque +
                                              TrianglesOf(Shape("[4, 0]", "roundedRectangle", "[0.5, 10]", "#7f8cf0")).blended);
}

TEST(DrawBatchesTest, EveryParticleIsOneTexturedQuad) {
    const Counts burst = TrianglesOf(R"({"name": "Burst", "components": [{"type": "ParticleEmitter", "count": 12,
        "speed": 0.5, "lifetime": 100, "gravity": 0, "size": 0.3, "playOnAwake": true}]})");
    EXPECT_EQ(burst.textured, 24u);
    EXPECT_EQ(burst.opaque, 0u);
}

TEST(DrawBatchesTest, TranslucentShapeOverAnOpaqueOneBlendsAndTheOpaqueOneCoversTheBackground) {
    // A red square and, over its right half, a half-transparent blue one.
    auto scene = LoadScene(std::string(R"({"objects": [)") + kCamera + R"(,
        {"name": "Red", "components": [{"type": "ShapeRenderer", "shape": "rectangle", "size": [4, 4], "color": "#ff0000"}]},
        {"name": "Blue", "position": [2, 0], "components": [{"type": "ShapeRenderer", "shape": "rectangle", "size": [4, 4],
          "color": "#0000ff80", "sortingOrder": 1}]}]})");
    const Picture picture = Screenshot(*scene);
    const float ppu = 60.0f;  // 960 pixels for 16 units
    EXPECT_TRUE(ColorNear(picture.At(270 - ppu, 480), Color(1, 0, 0, 1)));
    EXPECT_TRUE(ColorNear(picture.At(270 + ppu, 480), Color(0.5f, 0, 0.5f, 1), 0.03f));
    EXPECT_TRUE(ColorNear(picture.At(270 + 3 * ppu, 480), Color(0x10 / 255.0f, 0x20 / 255.0f, 0xb0 / 255.0f, 1), 0.03f));
    EXPECT_TRUE(ColorNear(picture.At(20, 20), Color(0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f, 1)));
}

}  // namespace
}  // namespace render_test
