// The title screen's decorations: the tree's random size and lean, its sway and falling leaves;
// the showcase placing the templates one at a time above its origin and spinning them.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/engine/core/random.h"
#include "platform/engine/core/scene_object.h"
#include "platform/engine/render/particle_emitter.h"
#include "scenery/template_showcase.h"
#include "scenery/tree.h"
#include "support/run_scene.h"

namespace {

using nlohmann::json;

class SceneryTest : public support::RunSceneTest {
protected:
    void Load(const json& objects, const json& templates = json::object()) {
        const std::string file = support::UniqueTempPath("scenery.json");
        std::ofstream(file) << json{{"objects", objects}, {"templates", templates}}.dump();
        run.emplace(file);
    }
    std::optional<support::RunScene> run;
};

TEST_F(SceneryTest, TheTreeTakesARandomSizeAndLeanSwaysAboutItAndDropsLeaves) {
    for (std::uint32_t seed : {1u, 2u, 3u}) {
        engine::Random::InitState(seed);
        Load({{{"name", "Tree"},
               {"components", {{{"type", "Tree"}, {"crown", "Tree/Crown"}, {"leaves", "Tree/Crown"},
                                {"crownColor", "#26de81"}, {"minSize", 0.8}, {"maxSize", 1.2}, {"maxTurn", 6},
                                {"swayAngle", 3}, {"swayPeriod", 2}, {"leafInterval", 0.5}}}},
               {"children", {{{"name", "Crown"},
                              {"components", {{{"type", "ShapeRenderer"}}, {{"type", "ParticleEmitter"}, {"count", 2}}}}}}}}});
        auto& tree = run->Get<Tree>("Tree");
        const float size = run->Object("Tree").transform().localScale().x;
        EXPECT_GE(size, 0.8f);
        EXPECT_LE(size, 1.2f);
        EXPECT_LE(std::abs(tree.turn()), 6.0f);
        EXPECT_EQ(run->Get<engine::ShapeRenderer>("Tree/Crown").color(), engine::Color(0x26 / 255.0f, 0xde / 255.0f, 0x81 / 255.0f, 1.0f));

        float lowest = 1e9f, highest = -1e9f;
        for (int frame = 0; frame < 120; ++frame) {
            run->Frames(1);
            float z = run->Object("Tree").transform().eulerAngles().z;
            if (z > 180.0f) z -= 360.0f;
            lowest = std::min(lowest, z);
            highest = std::max(highest, z);
        }
        EXPECT_NEAR(lowest, tree.turn() - 3.0f, 0.1f);
        EXPECT_NEAR(highest, tree.turn() + 3.0f, 0.1f);
        EXPECT_GT(run->Get<engine::ParticleEmitter>("Tree/Crown").aliveCount(), 0);
    }
}

TEST_F(SceneryTest, TheShowcasePlacesEachTemplateInTurnAboveItsOriginAndSpinsIt) {
    json templates = json::object();
    for (const char* name : {"A", "B"}) templates[name] = {{"name", name}, {"components", {{{"type", "ShapeRenderer"}}}}};
    Load({{{"name", "Showcase"}, {"position", {10, -3}},
           {"components", {{{"type", "TemplateShowcase"}, {"templates", {"A", "B"}}, {"height", 2},
                            {"spinSpeed", 90}, {"showSeconds", 1}}}}}},
         templates);
    auto& showcase = run->Get<TemplateShowcase>("Showcase");
    run->Frames(1);
    ASSERT_NE(showcase.shown(), nullptr);
    EXPECT_EQ(showcase.shown()->name(), "A");
    EXPECT_EQ(showcase.shown()->transform().position(), engine::Vector3(10, -1, 0));
    run->Seconds(0.5);
    EXPECT_NEAR(showcase.shown()->transform().eulerAngles().y, 45.0f, 2.0f);
    run->Seconds(0.6);
    EXPECT_EQ(showcase.shown()->name(), "B");
    run->Seconds(1.0);
    EXPECT_EQ(showcase.shown()->name(), "A");
    run->Frames(1);
    EXPECT_EQ(run->Object("Showcase").transform().children().size(), 1u);  // the one before is gone
}

}  // namespace
