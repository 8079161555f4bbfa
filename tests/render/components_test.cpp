// The drawing components' own behaviour: gradients, mesh instances and normals, particle
// bursts and clip animations.
#include <gtest/gtest.h>

#include "platform/engine/render/clip_animation.h"
#include "platform/engine/core/debug_log.h"
#include "platform/engine/render/gradient.h"
#include "platform/engine/ui/image.h"
#include "platform/engine/render/line_drawer.h"
#include "platform/engine/render/mesh_holder.h"
#include "platform/engine/render/particle_emitter.h"
#include "platform/engine/ui/rect_transform.h"
#include "platform/engine/scenefile/scene_error.h"
#include "platform/engine/render/shape_renderer.h"
#include "render/screenshot.h"

namespace render_test {
namespace {
using engine::Color;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60.0;

engine::Gradient ReadGradient(const std::string& json) {
    auto scene = LoadScene(R"({"objects": [{"name": "L", "components": [{"type": "LineDrawer", "colorGradient": )" + json +
                           "}]}]}");
    return scene->Find("L")->GetComponent<engine::LineDrawer>()->colorGradient();
}

TEST(GradientTest, EveryFormEvaluatesBetweenItsKeys) {
    const engine::Gradient two = ReadGradient(R"(["#ff0000", "#0000ff80"])");
    EXPECT_TRUE(ColorNear(two.Evaluate(0), Color(1, 0, 0, 1)));
    EXPECT_TRUE(ColorNear(two.Evaluate(0.5f), Color(0.5f, 0, 0.5f, 0.75f)));
    EXPECT_TRUE(ColorNear(two.Evaluate(2), Color(0, 0, 1, 128 / 255.0f)));  // clamped

    const engine::Gradient keyed =
        ReadGradient(R"({"colors": [[0.5, "#00ff00"], [0, "#ff0000"]], "alphas": [[0, 1], [1, 0]]})");
    EXPECT_TRUE(ColorNear(keyed.Evaluate(0.25f), Color(0.5f, 0.5f, 0, 0.75f)));
    EXPECT_TRUE(ColorNear(keyed.Evaluate(0.9f), Color(0, 1, 0, 0.1f)));  // held after the last colour key

    EXPECT_TRUE(ColorNear(ReadGradient(R"("#336699")").Evaluate(0.7f), Color(0.2f, 0.4f, 0.6f, 1)));
    EXPECT_TRUE(ColorNear(engine::Gradient{}.Evaluate(0.3f), Color(1)));
}

TEST(GradientTest, BadKeysStopTheLoad) {
    const std::string nine = R"("#000000", "#111111", "#222222", "#333333", "#444444", "#555555", "#666666", "#777777", "#888888")";
    const std::string nineKeys = R"([0, 0], [0.1, 0], [0.2, 0], [0.3, 0], [0.4, 0], [0.5, 0], [0.6, 0], [0.7, 0], [1, 0])";
    const struct {
        std::string gradient;
        const char* message;
    } cases[] = {
        {R"({"colors": [[0, "#ff0000"], [1.5, "#00ff00"]]})",
         "test.json: /objects/0/components/0/colorGradient/colors/1/0: expected a time between 0 and 1, found a number"},
        {"[" + nine + "]", "test.json: /objects/0/components/0/colorGradient: expected at most 8 colours, found an array"},
        {R"({"colors": [[0, "#ff0000"]], "alphas": [)" + nineKeys + "]}",
         "test.json: /objects/0/components/0/colorGradient/alphas: expected at most 8 alpha keys, found an array"},
    };
    for (const auto& c : cases) {
        try {
            ReadGradient(c.gradient);
            ADD_FAILURE() << "loaded " << c.gradient;
        } catch (const engine::SceneError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // Eight keys of each kind are what a gradient holds.
    const std::string eight = nine.substr(0, nine.rfind(','));
    EXPECT_TRUE(ColorNear(ReadGradient("[" + eight + "]").Evaluate(1.0f), Color(0x77 / 255.0f, 0x77 / 255.0f, 0x77 / 255.0f, 1)));
}

TEST(MeshHolderTest, MeshIsTheObjectsOwnCopyOfTheSharedAsset) {
    auto scene = LoadScene(R"({"objects": [{"name": "M", "components": [{"type": "MeshHolder",
        "mesh": {"vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 2], "colors": ["#ff0000", "#00ff00", "#0000ff"]}}]}]})");
    auto* holder = scene->Find("M")->GetComponent<engine::MeshHolder>();
    engine::Mesh& own = holder->mesh();
    own.SetVertices({{0, 0, 0}, {2, 0, 0}, {0, 2, 0}});
    EXPECT_EQ(holder->sharedMesh()->vertices()[1], Vector3(1, 0, 0));
    EXPECT_EQ(&holder->mesh(), &own);
    EXPECT_EQ(holder->mesh().colors().size(), 3u);  // same vertex count: colours kept
}

TEST(MeshHolderTest, RecalculatedNormalsAverageTheTrianglesAroundEachVertex) {
    // Two triangles folded along the edge 0-1 like a tent: the ridge vertices get the mean of
    // both faces, the others their own face's normal; a vertex in no triangle faces the camera.
    engine::Mesh mesh;
    mesh.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {-1, 0, 1}, {5, 5, 5}});
    mesh.SetTriangles({0, 1, 2, 0, 3, 1});
    mesh.RecalculateNormals();
    const auto& n = mesh.normals();
    ASSERT_EQ(n.size(), 5u);
    const Vector3 right = glm::normalize(Vector3(1, 0, -1)), left = glm::normalize(Vector3(-1, 0, -1));
    EXPECT_NEAR(glm::distance(n[2], right), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(n[3], left), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::distance(n[0], Vector3(0, 0, -1)), 0.0f, 1e-5f);
    EXPECT_EQ(n[4], Vector3(0, 0, -1));
}

TEST(MeshHolderTest, StripHasTwoVerticesAColumnEdgeAndTrianglesInRange) {
    const engine::Mesh strip = engine::Mesh::Strip(10, 2, 99, Color(0, 0, 1, 1), Color(1));
    EXPECT_EQ(strip.vertexCount(), 200);
    EXPECT_EQ(strip.triangles().size(), 99u * 6u);
    EXPECT_EQ(*std::max_element(strip.triangles().begin(), strip.triangles().end()), 199);
    EXPECT_EQ(strip.vertices().front(), Vector3(-5, -1, 0));
    EXPECT_EQ(strip.vertices().back(), Vector3(5, 1, 0));
}

TEST(MeshHolderTest, TriangleIndexOutOfRangeStopsTheLoad) {
    try {
        LoadScene(R"({"objects": [{"name": "M", "components": [{"type": "MeshHolder",
            "mesh": {"vertices": [[0, 0], [1, 0], [0, 1]], "triangles": [0, 1, 3]}}]}]})");
        FAIL() << "loaded";
    } catch (const engine::SceneError& e) {
        EXPECT_STREQ(e.what(), "test.json: /objects/0/components/0/mesh/triangles/2: vertex index 3 out of range");
    }
}

TEST(ParticleEmitterTest, BurstLivesItsLifetimeAndFallsAndFades) {
    auto scene = LoadScene(R"({"objects": [
        {"name": "Camera", "tag": "MainCamera", "components": [{"type": "Camera", "orthographicSize": 8, "backgroundColor": "#000000"}]},
        {"name": "Sparks", "components": [{"type": "ParticleEmitter", "count": 1, "speed": 0, "lifetime": 0.5,
          "gravity": 4, "size": 0.2, "color": "#ffffff"}]}]})");
    auto* sparks = scene->Find("Sparks")->GetComponent<engine::ParticleEmitter>();
    scene->Frame(kFrame);
    EXPECT_EQ(sparks->aliveCount(), 0);
    sparks->Play();
    sparks->Play();
    EXPECT_EQ(sparks->aliveCount(), 2);
    for (int i = 0; i < 15; ++i) scene->Frame(kFrame);  // a quarter of a second
    // Both dropped by about g t^2 / 2 = 0.13 units (8 pixels), each at half strength: together
    // three quarters.
    const Picture picture = Screenshot(*scene);
    EXPECT_LT(picture.At(270, 480 - 2).r, 0.05f);
    EXPECT_NEAR(picture.At(270, 480 + 8).r, 0.75f, 0.06f);
    for (int i = 0; i < 15; ++i) scene->Frame(kFrame);
    EXPECT_EQ(sparks->aliveCount(), 0);
}

TEST(ClipAnimationTest, DefaultClipKeysScaleColourAndAnchoredPosition) {
    auto scene = LoadScene(R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Badge", "components": [{"type": "RectTransform"}, {"type": "Image"},
          {"type": "ClipAnimation", "defaultClip": "Pop", "clips": [
            {"name": "Spin", "scale": "linear"},
            {"name": "Pop", "length": 0.5, "scale": {"x": [[0, 1], [0.5, 2]]}, "position": {"y": [[0, 0], [0.5, 100]]},
             "color": [[0, "#ffffff"], [0.5, "#ff0000"]]}]}]}]}]})");
    engine::SceneObject* badge = scene->Find("Canvas/Badge");
    auto* animation = badge->GetComponent<engine::ClipAnimation>();
    EXPECT_EQ(animation->GetClipCount(), 2);
    EXPECT_TRUE(animation->Play());
    EXPECT_TRUE(animation->IsPlaying("Pop"));
    for (int i = 0; i < 15; ++i) scene->Frame(kFrame);
    EXPECT_NEAR(badge->transform().localScale().x, 1.5f, 0.01f);
    EXPECT_EQ(badge->transform().localScale().y, 1.0f);  // not keyed
    EXPECT_NEAR(badge->GetComponent<engine::RectTransform>()->anchoredPosition().y, 50.0f, 0.5f);
    EXPECT_TRUE(ColorNear(badge->GetComponent<engine::Image>()->color(), Color(1, 0.5f, 0.5f, 1), 0.02f));
    for (int i = 0; i < 30; ++i) scene->Frame(kFrame);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(badge->transform().localScale().x, 2.0f);  // held at the end
    EXPECT_TRUE(ColorNear(badge->GetComponent<engine::Image>()->color(), Color(1, 0, 0, 1)));
}

TEST(ClipAnimationTest, UnknownClipOrNoClipPlaysNothingAndSaysSo) {
    auto scene = LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "ClipAnimation"}]},
        {"name": "B", "components": [{"type": "ClipAnimation", "clips": [{"name": "Hop", "position": {"y": "easeInOut"}}]}]}]})");
    engine::Debug::StartCapture();
    EXPECT_FALSE(scene->Find("A")->GetComponent<engine::ClipAnimation>()->Play());
    EXPECT_FALSE(scene->Find("B")->GetComponent<engine::ClipAnimation>()->Play("Skip"));
    EXPECT_TRUE(scene->Find("B")->GetComponent<engine::ClipAnimation>()->Play());  // the first clip
    engine::Debug::StopCapture();
    EXPECT_EQ(engine::Debug::Captured(),
              (std::vector<std::string>{"ClipAnimation: no clip to play", "ClipAnimation: no clip named \"Skip\""}));
}

}  // namespace
}  // namespace render_test
