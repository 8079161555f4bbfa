// The wave profile on a mesh, through real frames of a scene loaded from text.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "effects/wave_gen.h"
#include "effects_scene.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/render/mesh_holder.h"

namespace {
using effects_test::Frames;
using effects_test::Load;
using engine::Vector3;

class WaveGenTest : public effects_test::EffectsTest {
protected:
    /// A mesh holder with the given vertices (one triangle over the first three) and WaveGen.
    engine::Mesh& LoadWave(const std::string& vertices, float scale) {
        Load(scene, R"({"name": "Wave", "components": [
                         {"type": "MeshHolder", "mesh": {"vertices": )" + vertices + R"(, "triangles": [0, 1, 2]}},
                         {"type": "WaveGen", "scale": )" + std::to_string(scale) + "}]}");
        return scene.FindObjectOfType<engine::MeshHolder>()->mesh();
    }
    /// Captures the log with its verbose lines.
    static void Capture() {
        engine::Debug::StartCapture();
        engine::Debug::SetVerbose(true);
    }
    void TearDown() override {
        engine::Debug::StopCapture();
        engine::Debug::SetVerbose(false);
        effects_test::EffectsTest::TearDown();
    }

    engine::Scene scene;
};

TEST_F(WaveGenTest, RaisesEachVertexBySinOfXSquaredTimesScale) {
    const float root = std::sqrt(std::numbers::pi_v<float> / 2.0f);
    engine::Mesh& mesh = LoadWave("[[0, 1], [" + std::to_string(root) + ", 2], [-1, 0.5], [2, 0]]", 0.25f);
    Frames(scene, 1);
    const auto& v = mesh.vertices();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0], Vector3(0, 1, 0));                       // x = 0 keeps its height
    EXPECT_FLOAT_EQ(v[1].y, 2.25f);                          // x * x = pi / 2 rises by scale
    EXPECT_FLOAT_EQ(v[2].y, 0.5f + std::sin(1.0f) * 0.25f);  // x is kept, the sign of x does not matter
    EXPECT_FLOAT_EQ(v[3].y, std::sin(4.0f) * 0.25f);
    EXPECT_FLOAT_EQ(v[3].x, 2.0f);
    ASSERT_EQ(mesh.normals().size(), 4u);
    EXPECT_NEAR(std::abs(mesh.normals()[0].z), 1.0f, 1e-5f);
}

TEST_F(WaveGenTest, ManyFramesNeverMoveAVertexFurtherThanScaleFromItsRecordedPlace) {
    engine::Mesh& mesh = LoadWave("[[-3, 0], [-1.3, 1], [0.4, 0], [2.2, 1], [4.7, 0]]", 0.3f);
    Frames(scene, 1);
    const auto first = mesh.vertices();
    const std::vector<Vector3> recorded{{-3, 0, 0}, {-1.3f, 1, 0}, {0.4f, 0, 0}, {2.2f, 1, 0}, {4.7f, 0, 0}};
    for (int frame = 0; frame < 300; ++frame) {
        mesh.SetVertices(std::vector<Vector3>(5, Vector3(9.0f)));  // overwritten by the next frame
        Frames(scene, 1);
        for (std::size_t i = 0; i < recorded.size(); ++i) {
            EXPECT_LE(glm::length(mesh.vertices()[i] - recorded[i]), 0.3f + 1e-6f);
            EXPECT_EQ(mesh.vertices()[i], first[i]);  // the same profile every frame
        }
    }
}

TEST_F(WaveGenTest, ScaleZeroKeepsTheShapeAndWritesTwoVerboseLinesPerVertex) {
    engine::Mesh& mesh = LoadWave("[[0, 0], [1, 0], [0, 1]]", 0.0f);
    Capture();
    Frames(scene, 1);
    EXPECT_EQ(mesh.vertices(), (std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    EXPECT_EQ(mesh.normals().size(), 3u);
    EXPECT_EQ(engine::Debug::Captured(), (std::vector<std::string>{"3", "0.000000", "3", "0.000000", "3", "0.000000"}));
}

TEST_F(WaveGenTest, TheVerboseLinesAreTheCountAndSinOfX) {
    LoadWave("[[0, 0], [1, 0], [0.5, 1]]", 2.0f);
    engine::Debug::StartCapture();
    Frames(scene, 1);
    EXPECT_TRUE(engine::Debug::Captured().empty());  // not without verbose lines
    Capture();
    Frames(scene, 2);
    const std::vector<std::string> frame{"3", "0.000000", "3", "1.682942", "3", "0.958851"};
    std::vector<std::string> twoFrames = frame;
    twoFrames.insert(twoFrames.end(), frame.begin(), frame.end());
    EXPECT_EQ(engine::Debug::Captured(), twoFrames);
}

TEST_F(WaveGenTest, WithoutAMeshHolderItSaysSoAndStops) {
    engine::Debug::StartCapture();
    Load(scene, R"({"name": "Bare", "components": [{"type": "WaveGen"}]})");
    Frames(scene, 3);
    EXPECT_TRUE(engine::Debug::Contains("WaveGen on 'Bare': no mesh holder; nothing to shape"));
    EXPECT_FALSE(scene.FindObjectOfType<WaveGen>()->enabled());
}

}  // namespace
